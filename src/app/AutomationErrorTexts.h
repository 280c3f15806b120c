#pragma once
// The texts of the automation error codes of the application and document objects.

#include <QString>

// The text of a code; empty for a code no member raises.
QString AutomationErrorText(int code);
