#pragma once
// Every child frame that shows a view of an open document, each once, in the
// order of the templates, their documents and the documents' views. The main
// frame counts them for its tabs, the window list and closing the others.

#include <vector>

class CMDIChildWnd;
class CWinApp;

class CChildFrameList {
public:
    // Walks the application's documents afresh; returns the number of frames.
    int Rebuild(const CWinApp& app);
    const std::vector<CMDIChildWnd*>& frames() const { return m_frames; }

private:
    std::vector<CMDIChildWnd*> m_frames;
};
