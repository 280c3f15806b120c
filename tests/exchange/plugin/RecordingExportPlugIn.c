/* An export plug-in that writes what it receives, one line per fact, to the
   file named by the environment variable KIVREL_PLUGIN_LOG; loading and
   unloading the library are written too. Without RECORDING_EXPORT it has no
   "Export" entry at all. */
#include "exchange/KivrelExportPlugIn.h"

#include <stdio.h>
#include <stdlib.h>

static void Log(const char* line)
{
    const char* path = getenv("KIVREL_PLUGIN_LOG");
    FILE* file = path ? fopen(path, "a") : NULL;
    if (!file)
        return;
    fputs(line, file);
    fputc('\n', file);
    fclose(file);
}

/* ASCII texts only: enough for the application name and version. */
static void Narrow(const uint16_t* text, char* out, size_t size)
{
    size_t i = 0;
    for (; text && text[i] && i + 1 < size; ++i)
        out[i] = text[i] < 0x80 ? (char)text[i] : '?';
    out[i] = 0;
}

__attribute__((constructor)) static void Loaded(void)
{
    Log("load");
}

__attribute__((destructor)) static void Unloaded(void)
{
    Log("unload");
}

const char* GetName(void)
{
#ifdef RECORDING_EXPORT
    return "Recorder";
#else
    return "No entry";
#endif
}

#ifdef RECORDING_EXPORT
void Export(const KvExportPlugInHeader* header, const KvExportPlugInPoint* points, int32_t count)
{
    char line[256], name[64], reserved[64], version[64];
    snprintf(line, sizeof line, "header %u %u %u %u %u %u %u", header->headerSize, header->unitsPerEm,
             header->ascent, header->descent, header->advanceWidth, header->unicode, header->glyphIndex);
    Log(line);
    Narrow(header->info->applicationName, name, sizeof name);
    Narrow(header->info->reserved, reserved, sizeof reserved);
    Narrow(header->info->version, version, sizeof version);
    snprintf(line, sizeof line, "info %s [%s] %u %s", name, reserved, header->info->reservedValue, version);
    Log(line);
    snprintf(line, sizeof line, "count %d %s", count, points ? "buffer" : "null");
    Log(line);
    for (int32_t i = 0; i < count; ++i) {
        snprintf(line, sizeof line, "point %d %d %u", points[i].x, points[i].y, points[i].flags);
        Log(line);
    }
}
#endif
