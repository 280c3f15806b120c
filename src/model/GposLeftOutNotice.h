#pragma once
// A font whose GPOS holds parts that cannot be read loses them at the first
// save of changed kerning or proportional metrics (the save names them). The
// user is told so where the change is made: once by each route that takes
// changes into GPOS (a sheet's run, the kerning list import), at the first
// change it takes, not at every key.

class CKivrelDoc;

class GposLeftOutNotice {
public:
    // At its first call shows what the document's save would leave out
    // (CKivrelDoc::GposPartsLeftOutNotice), when there is anything; every
    // later call does nothing, so that the table is read once a route.
    void TellOnce(const CKivrelDoc& document);

private:
    bool m_asked = false;
};
