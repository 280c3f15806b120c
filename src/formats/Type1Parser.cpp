// The font program parser of CType1File: the top-level keys, the Encoding,
// the FontInfo and Private dictionaries, the Subrs and the CharStrings.

#include "formats/Type1Encryption.h"
#include "formats/Type1File.h"

#include <algorithm>
#include <cstdlib>

// Reads one part of the font program. Position, state and pushed token start afresh with each
// part, while the font and the seen keys belong to the CType1File and carry over from the clear
// part to the encrypted one.
class Type1Parser {
public:
    Type1Parser(CType1File& file, Type1Text text)
        : m_File(file), m_Font(file.m_Font), m_Text(text), m_SubrSlotsLeft(text.size())
    {
    }
    void Run();

private:
    // The dictionary whose keys are being looked for; in `none` only top-level keys have an
    // effect.
    enum class State { none, fontInfo, privateDict };

    QByteArray Next();
    // Holds a single token: a second call before Next would overwrite the first. An empty token
    // counts as nothing pushed.
    void Unread(QByteArray token) { m_Pushed = std::move(token); }
    void SkipTo(const char* token);
    bool AtEnd() const { return m_Pushed.isEmpty() && m_Pos >= m_Text.size(); }
    bool TopLevelKey(const QByteArray& token);
    bool FirstTime(const QByteArray& key);
    void ParseEncoding();
    void ParseFontInfo(const QByteArray& token);
    void ParsePrivate(const QByteArray& token);
    void ParseSubrs(size_t count);
    void ParseCharStrings();
    // The `length` bytes after the token just read, decrypted and stripped;
    // false when they would reach the end of the text.
    bool TakeEncrypted(int64_t length, QByteArray& bytes);
    // A token that is no number is still consumed and gives 0.
    double NextNumber() { return std::atof(Next().constData()); }
    int NextInteger() { return std::atoi(Next().constData()); }

    CType1File& m_File;
    CType1Font& m_Font;
    Type1Text m_Text;
    // Stands just behind the last token read from the text, which is where TakeEncrypted expects
    // the binary data.
    size_t m_Pos = 0;
    QByteArray m_Pushed;
    State m_State = State::none;
    // The Subrs entries this part may still allocate, starting at its size in bytes.
    size_t m_SubrSlotsLeft;
};

QByteArray Type1Parser::Next()
{
    if (!m_Pushed.isEmpty())
        return std::exchange(m_Pushed, QByteArray());
    return ReadType1Token(m_Text, m_Pos);
}

// Consumes the token as well. If it never comes, the rest of the text is used up.
void Type1Parser::SkipTo(const char* token)
{
    while (!AtEnd()) {
        if (Next() == token)
            return;
    }
}

// Records the key on its first call. The list outlives this parser, so a key acted upon in the
// clear part is ignored in the encrypted part.
bool Type1Parser::FirstTime(const QByteArray& key)
{
    auto& seen = m_File.m_SeenKeys;
    if (std::find(seen.begin(), seen.end(), key) != seen.end())
        return false;
    seen.push_back(key);
    return true;
}

// Returns true when the token was a top-level key, even if its value was ignored; on false, Run
// offers it to the current dictionary.
bool Type1Parser::TopLevelKey(const QByteArray& token)
{
    // "/XUID" has no branch below: it only ends the current dictionary.
    static const char* const kKeys[] = {"/FontName", "/XUID", "/Encoding", "/PaintType", "/FontType",
                                        "/FontMatrix", "/UniqueID", "/FontBBox", "/FontInfo", "/CharStrings"};
    // Not subject to FirstTime, so it may occur repeatedly. Without a size after it the state
    // stays as it was.
    if (token == "/Private") {
        const QByteArray size = Next();
        if (IsAllDigits(size)) {
            m_State = State::privateDict;
        } else {
            Unread(size);
        }
        return true;
    }
    const auto key = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return token == k; });
    if (key == std::end(kKeys))
        return false;
    // Done before the FirstTime test, so a repeated key also ends the dictionary. A second
    // "/FontInfo" therefore leaves its entries unread.
    m_State = State::none;
    if (!FirstTime(token))
        return true;
    if (token == "/FontName") {
        const QByteArray name = Next();
        if (name.startsWith('(') || name.startsWith('/'))
            m_Font.FontName = name;
        else
            Unread(name);
    } else if (token == "/Encoding") {
        ParseEncoding();
    } else if (token == "/PaintType") {
        m_Font.PaintType = NextInteger();
    } else if (token == "/FontType") {
        m_Font.FontType = NextInteger();
    } else if (token == "/UniqueID") {
        m_Font.UniqueID = NextInteger();
    } else if (token == "/FontMatrix") {
        // Drops the opening bracket, so that the numbers start with the next token.
        Next();
        for (double& value : m_Font.FontMatrix)
            value = NextNumber();
    } else if (token == "/FontBBox") {
        Next();
        for (double& value : m_Font.FontBBox)
            value = NextNumber();
    } else if (token == "/FontInfo") {
        m_State = State::fontInfo;
    } else if (token == "/CharStrings") {
        ParseCharStrings();
    }
    return true;
}

// Takes either the name StandardEncoding or an array filled by "dup code name put" entries. In
// "256 array 0 1 255 {...} for dup 65 /A put def", the loop is skipped from "0" to "for", entry 65
// becomes "/A", and "def" ends the table.
void Type1Parser::ParseEncoding()
{
    const QByteArray first = Next();
    if (first == "StandardEncoding") {
        m_Font.standardEncoding = true;
        return;
    }
    if (first != "array")
        SkipTo("array");
    while (!AtEnd()) {
        const QByteArray token = Next();
        if (token == "0") {
            SkipTo("for");
        } else if (token == "dup") {
            const QByteArray code = Next();
            if (!IsAllDigits(code))
                return;
            const QByteArray name = Next();
            // A code beyond the table ends the encoding: what follows it is not read.
            if (code.size() > 3 || code.toInt() > 255)
                return;
            m_Font.Encoding[size_t(code.toInt())] = name;
            SkipTo("put");
        } else {
            // Given back because it may be a top-level key that Run has to see.
            Unread(token);
            return;
        }
    }
}

// Has no first-time rule: when a key is repeated, the later value replaces the earlier one. Other
// tokens are passed over.
void Type1Parser::ParseFontInfo(const QByteArray& token)
{
    CType1FontInfo& info = m_Font.fontInfo;
    if (token == "/version")
        info.version = StripParentheses(Next());
    else if (token == "/Notice")
        info.Notice = StripParentheses(Next());
    else if (token == "/FullName")
        info.FullName = StripParentheses(Next());
    else if (token == "/FamilyName")
        info.FamilyName = StripParentheses(Next());
    else if (token == "/Weight")
        info.Weight = StripParentheses(Next());
    else if (token == "/ItalicAngle")
        info.ItalicAngle = NextNumber();
    else if (token == "/UnderlinePosition")
        info.UnderlinePosition = NextNumber();
    else if (token == "/UnderlineThickness")
        info.UnderlineThickness = NextNumber();
    else if (token == "/isFixedPitch")
        info.isFixedPitch = Next() == "true";
}

void Type1Parser::ParsePrivate(const QByteArray& token)
{
    static const char* const kProcedures[] = {"/RD", "/ND", "/NP", "/-|", "/|-", "/|"};
    // Skips the definitions of these procedures, so that the tokens in their bodies are not taken
    // for keys.
    if (std::any_of(std::begin(kProcedures), std::end(kProcedures), [&](const char* p) { return token == p; })) {
        SkipTo("def");
    } else if (token == "/lenIV") {
        // A negative lenIV says the charstrings are not encrypted at all.
        const QByteArray value = Next();
        // Any negative value becomes -1, and a malformed or overlong one leaves the previous
        // setting. It affects only the entries read afterwards, because TakeEncrypted applies it
        // at once.
        const bool negative = value.startsWith('-') && IsAllDigits(value.mid(1));
        if ((IsAllDigits(value) || negative) && value.size() <= 4)
            m_Font.privateDict.lenIV = negative ? -1 : value.toInt();
    } else if (token == "/OtherSubrs") {
        // Counts brackets so that nested arrays are skipped whole: "[ [ ] ]" goes 1, 2, 1, 0 and
        // stops there. An array that is never closed swallows the rest of the text.
        int depth = 0;
        while (!AtEnd()) {
            const QByteArray t = Next();
            if (t == "[") {
                ++depth;
            } else if (t == "]" && --depth <= 0) {
                break;
            }
        }
    } else if (token == "/Subrs") {
        const QByteArray count = Next();
        if (!IsAllDigits(count)) {
            Unread(count);
            return;
        }
        // Every entry takes several bytes: a count beyond the bytes left is
        // not a count this text can hold, and nothing is allocated for it.
        const size_t left = m_Text.size() - std::min(m_Pos, m_Text.size());
        // At most nine digits keep the conversion in range, so the length is tested before the
        // value.
        if (count.size() > 9 || size_t(count.toLongLong()) > left)
            return;
        // Each array replaces the last; all of them together get no more
        // entries than the text has bytes, so that a text of many large
        // arrays costs no more than one.
        if (size_t(count.toLongLong()) > m_SubrSlotsLeft)
            return;
        // In a text of 1000 bytes, an array of 600 leaves 400, and a second array of 600 is then
        // refused with the first one kept.
        m_SubrSlotsLeft -= size_t(count.toLongLong());
        ParseSubrs(size_t(count.toLongLong()));
    }
}

// Copies the bytes out of the text, so the text itself stays encrypted. No token may be pushed
// back at this point, since m_Pos would already be behind it. With lenIV 4, a length of 10 yields
// 6 bytes.
bool Type1Parser::TakeEncrypted(int64_t length, QByteArray& bytes)
{
    // The position is tested before the subtraction, which would otherwise wrap around.
    if (length < 0 || m_Pos >= m_Text.size() || uint64_t(length) >= m_Text.size() - m_Pos)
        return false;
    bytes = QByteArray(reinterpret_cast<const char*>(m_Text.data() + m_Pos), qsizetype(length));
    m_Pos += size_t(length);
    if (m_Font.privateDict.lenIV < 0)
        return true;
    CType1Encryption cipher;
    cipher.Decrypt(false, std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), size_t(bytes.size())));
    // An entry shorter than lenIV becomes empty.
    bytes.remove(0, std::min<qsizetype>(m_Font.privateDict.lenIV, bytes.size()));
    return true;
}

// Reads "dup index length RD data" entries until an end mark, a malformed entry or one entry more
// than announced. Indexes may come in any order, and those not given stay empty.
void Type1Parser::ParseSubrs(size_t count)
{
    std::vector<QByteArray>& subrs = m_Font.privateDict.Subrs;
    // Drops the subroutines of an earlier array, even if this one turns out to hold none.
    subrs.assign(count, QByteArray());
    size_t read = 0;
    while (!AtEnd()) {
        const QByteArray token = Next();
        if (token == "|-" || token == "ND")
            return;
        // Only "noaccess def" closes the array; "noaccess" followed by anything else may belong to
        // a single entry, so the next token is put back.
        if (token == "noaccess") {
            const QByteArray next = Next();
            if (next == "def")
                return;
            Unread(next);
            continue;
        }
        if (token != "dup")
            continue;
        if (read == count)
            return;
        const QByteArray index = Next();
        const QByteArray length = Next();
        // Checked before the data is taken, so that the index can be used on `subrs` without a
        // further test.
        if (!IsAllDigits(index) || index.size() > 9 || size_t(index.toLongLong()) >= count || !IsAllDigits(length)
            || length.size() > 9)
            return;
        const QByteArray rd = Next();
        if (rd != "RD" && rd != "-|")
            return;
        QByteArray data;
        if (!TakeEncrypted(length.toLongLong(), data))
            return;
        QByteArray& entry = subrs[size_t(index.toLongLong())];
        // Of two entries with one index the first stays.
        if (entry.isEmpty())
            entry = std::move(data);
        // A repeated index counts too, so duplicates can use up the count before all slots are
        // filled.
        ++read;
    }
}

// Appends to the glyphs already in the font, in text order and with repeated names kept, because
// the position is the glyph id.
void Type1Parser::ParseCharStrings()
{
    const QByteArray countToken = Next();
    // FirstTime recorded the key just before this call, so the search below does find it.
    if (!IsAllDigits(countToken) || countToken.size() > 9) {
        // The key may come again with a count.
        m_File.m_SeenKeys.erase(std::find(m_File.m_SeenKeys.begin(), m_File.m_SeenKeys.end(), "/CharStrings"));
        Unread(countToken);
        return;
    }
    const size_t count = size_t(countToken.toLongLong());
    const size_t left = m_Text.size() - std::min(m_Pos, m_Text.size());
    // Each glyph takes more than one byte, so such a count cannot be true and no glyph is read.
    if (count > left)
        return;
    size_t read = 0;
    while (!AtEnd()) {
        const QByteArray token = Next();
        if (token == "end")
            return;
        // Passes over the tokens between the count and the first glyph name.
        if (!token.startsWith('/'))
            continue;
        if (read == count)
            return;
        const QByteArray length = Next();
        if (!IsAllDigits(length) || length.size() > 9)
            return;
        const QByteArray rd = Next();
        if (rd != "-|" && rd != "RD")
            return;
        QByteArray data;
        if (!TakeEncrypted(length.toLongLong(), data))
            return;
        // The slash is dropped here, while Encoding entries keep theirs; GetGlyphCode puts it back
        // for the comparison.
        m_Font.charStrings.push_back({token.mid(1), std::move(data)});
        ++read;
        // The glyph is already stored, so a missing end mark stops the section without losing it.
        const QByteArray nd = Next();
        if (nd != "|-" && nd != "ND")
            return;
    }
}

// Tries each token as a top-level key first, whatever the state, so "/CharStrings" is found while
// the Private dictionary is still being read.
void Type1Parser::Run()
{
    while (!AtEnd()) {
        const QByteArray token = Next();
        // AtEnd can still be false when no further token follows; the empty token then ends the
        // loop.
        if (token.isEmpty())
            break;
        if (TopLevelKey(token))
            continue;
        if (m_State == State::fontInfo)
            ParseFontInfo(token);
        else if (m_State == State::privateDict)
            ParsePrivate(token);
    }
}

bool CType1File::ParseFontProgram(Type1Text text)
{
    Type1Parser(*this, text).Run();
    // Replaces the flag of the part before, and ParseEncrypted picks its key by it for the next
    // part.
    m_bEexec = EndsWithEexec(text);
    return m_bEexec;
}
