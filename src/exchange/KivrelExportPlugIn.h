/* The records an export plug-in receives: a shared library in the folder
   "Export" beside the program exports, with C linkage,

       const char* GetName(void);     its menu text, code page 932
       void Export(const KvExportPlugInHeader* header,
                   const KvExportPlugInPoint* points, int32_t count);

   The program loads the library each time its menu item is chosen, calls
   "Export" with the glyph of the active editing window and unloads it when
   the call returns; what the plug-in does with the glyph is its own affair
   and nothing is read back. Pointers are valid only during the call.

   The records keep the field order and meaning of the 32-bit Windows
   records older plug-ins were written against, with pointers at the
   platform's own width and the platform's calling convention: the header's
   first field gives the header's real size, so a plug-in can tell which
   fields are there. Texts are UTF-16, ending with a zero code unit. */
#ifndef KIVREL_EXPORT_PLUGIN_H
#define KIVREL_EXPORT_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KvExportPlugInInfo {
    const uint16_t* applicationName; /* "Kivrel" */
    const uint16_t* reserved;        /* an empty text */
    uint32_t reservedValue;          /* 0 */
    const uint16_t* version;         /* "14.0.0" */
} KvExportPlugInInfo;

typedef struct KvExportPlugInHeader {
    uint32_t headerSize;   /* sizeof(KvExportPlugInHeader) */
    uint16_t unitsPerEm;
    uint16_t ascent;
    uint16_t descent;      /* a positive number */
    uint16_t advanceWidth;
    uint32_t unicode;      /* the glyph's preferred Unicode code; 0 when it has none */
    uint16_t glyphIndex;
    uint16_t reserved;     /* 0 */
    const KvExportPlugInInfo* info;
} KvExportPlugInHeader;

/* Flag bits of a point. A contour start is always passed with the on-curve
   bit, even when the outline has it off the curve. */
enum {
    KV_EXPORT_ON_CURVE = 1,
    KV_EXPORT_CONTOUR_START = 2,
    KV_EXPORT_CONTOUR_END = 4,
    KV_EXPORT_SELECTED = 8
};

typedef struct KvExportPlugInPoint {
    int16_t x;      /* font units */
    int16_t y;      /* font units, upwards */
    uint16_t flags; /* KV_EXPORT_* bits */
} KvExportPlugInPoint;

typedef void (*KvExportPlugInFunction)(const KvExportPlugInHeader* header, const KvExportPlugInPoint* points,
                                       int32_t count);

#ifdef __cplusplus
}
#endif

#endif
