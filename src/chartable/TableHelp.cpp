#include "chartable/TableHelp.h"

#include "platform/CmdTarget.h"
#include "platform/MDIFrameWnd.h"
#include "platform/WinApp.h"

namespace {

// The main frame's context-help command.
constexpr unsigned kHelpContextCommand = 57669;

} // namespace

bool TableHelpAvailable()
{
    CMDIFrameWnd* frame = AfxGetMainWnd();
    return frame && frame->OnCmdMsg(kHelpContextCommand, CmdCode::QueryHandler, nullptr);
}

void ShowTableHelp(unsigned helpContext)
{
    (void)helpContext;
    if (CMDIFrameWnd* frame = AfxGetMainWnd())
        frame->OnCmdMsg(kHelpContextCommand, CmdCode::Command, nullptr);
}
