// The document's editing settings.

#include "model/KivrelDoc.h"

void CKivrelDoc::LoadEditSettings()
{
    m_Settings = ReadEditSettings();
}
