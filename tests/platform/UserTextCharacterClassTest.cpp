// Whether valid UTF-8 reads as UTF-8 or as code page 932 hangs on what kind
// of character its UTF-8 reading holds, never on where the character
// stands. Each class is swept whole: every code point of the class, in the
// forms a user's file holds it in. A character people write stays UTF-8 in
// all of them, also where its bytes read as whole code page 932 by chance;
// where the UTF-8 reading holds a character nobody writes (a C1 control, a
// letter of a historic script) and the code page 932 reading is whole
// Japanese, code page 932 wins.

#include "platform/AssignedCodes.h"
#include "platform/Cp932.h"
#include "platform/Encodings.h"
#include "platform/UserText.h"

#include "common/UserTextForms.h"

#include <QChar>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

// Whether the bytes read as code page 932 are ASCII and double-byte
// characters throughout, each of them one code page 932 decodes.
bool ReadsWholeInCp932(const QByteArray& bytes)
{
    for (qsizetype at = 0; at < bytes.size();) {
        const auto lead = uchar(bytes[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        if (at + 1 >= bytes.size() || !Cp932::isLeadByte(lead) ||
            ShiftJisCharToUnicode(uint16_t(lead << 8 | uchar(bytes[at + 1]))) == 0)
            return false;
        at += 2;
    }
    return true;
}

} // namespace

// Every member of each class, in each form, reads as written from its UTF-8
// bytes. The count of forms whose bytes read whole in code page 932 too
// shows the sweep reached the texts that could go wrong.
TEST(UserTextCharacterClass, WhatPeopleWriteStaysUtf8InEveryForm)
{
    for (const UserTextWrittenClass& c : UserTextWrittenClasses()) {
        SCOPED_TRACE(c.label);
        int wrong = 0;
        int wholeInCp932 = 0;
        for (const UserTextCodeRange& range : c.ranges)
            for (char32_t code = range.first; code <= range.last; ++code) {
                if (!IsCodeInUse(code))
                    continue;
                for (const QString& text : UserTextFormsOf(code)) {
                    const QByteArray bytes = text.toUtf8();
                    wholeInCp932 += ReadsWholeInCp932(bytes) ? 1 : 0;
                    if (DecodeUserText(bytes) == text)
                        continue;
                    if (++wrong <= 5)
                        ADD_FAILURE() << "U+" << QString::number(uint(code), 16).toUpper().toStdString() << " in "
                                      << text.toStdString() << " [" << bytes.toHex(' ').toStdString() << "]";
                }
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(wholeInCp932, 0);
    }
}

namespace {

// The scripts no one writes today, as the toolkit's Unicode data names them:
// a table independent of the one the reader was generated from.
const QChar::Script kHistoricScripts[] = {
    QChar::Script_Ahom, QChar::Script_AnatolianHieroglyphs, QChar::Script_Avestan, QChar::Script_BassaVah,
    QChar::Script_Bhaiksuki, QChar::Script_Brahmi, QChar::Script_Buginese, QChar::Script_Buhid, QChar::Script_Carian,
    QChar::Script_CaucasianAlbanian, QChar::Script_Chorasmian, QChar::Script_Coptic, QChar::Script_Cuneiform,
    QChar::Script_Cypriot, QChar::Script_CyproMinoan, QChar::Script_Deseret, QChar::Script_DivesAkuru,
    QChar::Script_Dogra, QChar::Script_Duployan, QChar::Script_EgyptianHieroglyphs, QChar::Script_Elbasan,
    QChar::Script_Elymaic, QChar::Script_Glagolitic, QChar::Script_Gothic, QChar::Script_Grantha,
    QChar::Script_GunjalaGondi, QChar::Script_Hanunoo, QChar::Script_Hatran, QChar::Script_ImperialAramaic,
    QChar::Script_InscriptionalPahlavi, QChar::Script_InscriptionalParthian, QChar::Script_Kaithi,
    QChar::Script_Kharoshthi, QChar::Script_KhitanSmallScript, QChar::Script_Khojki, QChar::Script_Khudawadi,
    QChar::Script_LinearA, QChar::Script_LinearB, QChar::Script_Lycian, QChar::Script_Lydian, QChar::Script_Mahajani,
    QChar::Script_Makasar, QChar::Script_Manichaean, QChar::Script_Marchen, QChar::Script_MasaramGondi,
    QChar::Script_Medefaidrin, QChar::Script_MendeKikakui, QChar::Script_MeroiticCursive,
    QChar::Script_MeroiticHieroglyphs, QChar::Script_Modi, QChar::Script_Mro, QChar::Script_Multani,
    QChar::Script_Nabataean, QChar::Script_Nandinagari, QChar::Script_Nushu, QChar::Script_Ogham,
    QChar::Script_OldHungarian, QChar::Script_OldItalic, QChar::Script_OldNorthArabian, QChar::Script_OldPermic,
    QChar::Script_OldPersian, QChar::Script_OldSogdian, QChar::Script_OldSouthArabian, QChar::Script_OldTurkic,
    QChar::Script_OldUyghur, QChar::Script_PahawhHmong, QChar::Script_Palmyrene, QChar::Script_PauCinHau,
    QChar::Script_PhagsPa, QChar::Script_Phoenician, QChar::Script_PsalterPahlavi, QChar::Script_Runic,
    QChar::Script_Sharada, QChar::Script_Shavian, QChar::Script_Siddham, QChar::Script_SignWriting,
    QChar::Script_Sogdian, QChar::Script_SoraSompeng, QChar::Script_Soyombo, QChar::Script_Tagalog,
    QChar::Script_Tagbanwa, QChar::Script_Takri, QChar::Script_Tangut, QChar::Script_Tirhuta, QChar::Script_Ugaritic,
    QChar::Script_Vithkuqi, QChar::Script_WarangCiti, QChar::Script_Yezidi, QChar::Script_ZanabazarSquare,
};

bool IsOfScriptNoOneWrites(char32_t code)
{
    return std::find(std::begin(kHistoricScripts), std::end(kHistoricScripts), QChar::script(code)) !=
           std::end(kHistoricScripts);
}

// Each form of the character: where its bytes read whole in code page 932,
// they read so; elsewhere as UTF-8. Returns how many read whole.
int ExpectCp932WhereWhole(char32_t code, int& wrong)
{
    int whole = 0;
    for (const QString& text : UserTextFormsOf(code)) {
        const QByteArray bytes = text.toUtf8();
        const bool cp932 = ReadsWholeInCp932(bytes);
        whole += cp932 ? 1 : 0;
        const QString expected = cp932 ? Cp932::decodeLenient(bytes) : text;
        if (DecodeUserText(bytes) != expected && ++wrong <= 5)
            ADD_FAILURE() << "U+" << QString::number(uint(code), 16).toUpper().toStdString() << " in "
                          << text.toStdString() << " [" << bytes.toHex(' ').toStdString() << "]";
    }
    return whole;
}

} // namespace

// A letter of a historic script and a code point the newest Unicode data
// leaves unassigned are what code page 932 text read as UTF-8 forms by
// chance, as a gaiji before ÷ forms the Linear B 𐁀: every one of them, in
// every form whose bytes read whole in code page 932, reads so.
TEST(UserTextCharacterClass, HistoricScriptsAndUnassignedCodesGiveWayToWholeCp932)
{
    int wrong = 0;
    int historic = 0;
    int unassigned = 0;
    for (char32_t code = 0x370; code < 0x40000; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        if (!IsCodeInUse(code))
            unassigned += ExpectCp932WhereWhole(code, wrong);
        else if (IsOfScriptNoOneWrites(code))
            historic += ExpectCp932WhereWhole(code, wrong);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(historic, 0);
    EXPECT_GT(unassigned, 0);
}

// Every C1 control that a whole code page 932 text forms (a kanji, a
// hiragana whose trail byte is C2, and a character whose lead byte is the
// control's second byte) reads as code page 932.
TEST(UserTextCharacterClass, C1ControlsGiveWayToWholeCp932)
{
    int swept = 0;
    for (uchar control = 0x81; control <= 0x9F; ++control) {
        uchar trail = 0x40;
        while (trail <= 0x7E && ShiftJisCharToUnicode(uint16_t(control << 8 | trail)) == 0)
            ++trail;
        if (trail > 0x7E)
            continue; // no code page 932 character leads with this byte
        // UTF-8 reads あ, the control and an ASCII character; code page 932
        // a kanji, a hiragana and a kanji or symbol.
        const QByteArray bytes = QByteArray("\xE3\x81\x82\xC2") + char(control) + char(trail);
        SCOPED_TRACE(bytes.toHex(' ').constData());
        ASSERT_TRUE(ReadsWholeInCp932(bytes));
        ASSERT_EQ(QString::fromUtf8(bytes).at(1).unicode(), control);
        EXPECT_EQ(DecodeUserText(bytes), Cp932::decodeLenient(bytes));
        ++swept;
    }
    EXPECT_GT(swept, 0);
}

// A code page 932 text whose Japanese is a pair of half-width katakana whose
// bytes read as one UTF-8 letter (ﾃｪ is ê, ﾅｹ is Ź) and, on another line, in
// another kerning row or in a macro's comment, a katakana, a full-width
// letter or a symbol: UTF-8 reads that character as a stray byte, and the
// text is code page 932. Every pair of lead ﾃ to ﾟ (C3-DF) and trail ｡ to ｿ
// (A1-BF), beside partners of each kind; the pairs of ﾂ, whose bytes read as
// Latin-1 signs, are weighed by the words that hold them.
TEST(UserTextCharacterClass, HalfWidthPairsBesideAKanaLetterOrSymbolReadAsCp932)
{
    const char* forms[] = {"%1\r\n%2", "0\t\"%1\"\t0\t\"A\"\t-50\r\n0\t\"%2\"\t0\t\"V\"\t-30\r\n",
                           "var a = \"%1\"; // %2\n"};
    const QByteArray partners[][3] = {
        {"\x83\x40", "\x83\x5E", "\x83\x7D"}, // ァ, タ, マ
        {"\x82\x60", "\x82\x6C", "\x82\x79"}, // Ａ, Ｍ, Ｚ
        {"\x81\x41", "\x81\x5B", "\x81\x75"}, // 、, ー, 「
    };
    int wrong = 0;
    int n = 0;
    for (int lead = 0xC3; lead <= 0xDF; ++lead)
        for (int trail = 0xA1; trail <= 0xBF; ++trail)
            for (const auto& kind : partners)
                for (const char* form : forms) {
                    const QByteArray& partner = kind[n++ % 3];
                    QByteArray bytes(form);
                    bytes.replace("%1", QByteArray(1, char(lead)) + char(trail));
                    bytes.replace("%2", partner);
                    const QString expected = Cp932::decodeLenient(bytes);
                    if (DecodeUserText(bytes) != expected && ++wrong <= 5)
                        ADD_FAILURE() << bytes.toHex(' ').toStdString();
                }
    EXPECT_EQ(wrong, 0);
}
