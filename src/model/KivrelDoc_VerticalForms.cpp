// Vertical-form queries of the document. Until the GSUB 'vert' and 'vrt2'
// pairs and the built-in Adobe-Japan1 tables are in place, the document
// answers as a font without vertical forms.

#include "model/KivrelDoc.h"

uint16_t CKivrelDoc::GetVrt2Glyph(uint16_t) const
{
    return 0xFFFF;
}

bool CKivrelDoc::IsVerticalFormGlyph(uint16_t) const
{
    return false;
}

bool CKivrelDoc::HasVertGlyph(uint16_t) const
{
    return false;
}

bool CKivrelDoc::IsVertSubstitute(uint16_t) const
{
    return false;
}
