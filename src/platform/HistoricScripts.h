#pragma once
// Which code points belong to a script no one writes today: scripts of
// inscriptions, manuscripts and closed liturgies (Linear B, Gothic, Runic,
// cuneiform, Egyptian hieroglyphs and the like), which the Unicode identifier
// recommendations leave out as not in modern use. The table is generated once
// from an npm package of the Unicode data and kept in the repository
// (HistoricScripts.cpp, written by tools/unicode/make_historic_scripts.py).

// False for the code points of any other script, and for symbols, marks and
// punctuation shared by all scripts.
bool IsOfHistoricScript(char32_t code);
