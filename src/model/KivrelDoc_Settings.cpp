// The document's editing settings.

#include "model/KivrelDoc.h"
#include "platform/Settings.h"

void CKivrelDoc::LoadEditSettings()
{
    // About thirty values: read from one open store.
    const SettingsReadBatch batch;
    m_Settings = ReadEditSettings();
}
