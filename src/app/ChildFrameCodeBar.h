#pragma once
// The code bar at the top of a glyph child frame: four buttons (point table,
// back, forward, recently shown characters) and the fields that name the
// shown glyph: the character, its Shift-JIS, JIS and Unicode codes and the
// glyph index. A button runs its command along the frame's route.

#include <QWidget>

#include <map>

class QLabel;
class QToolButton;
struct GlyphCaptionTexts;

// Field and button ids of the bar.
namespace CodeBarId {
inline constexpr int Character = 1006;
inline constexpr int ShiftJis = 1007;
inline constexpr int Jis = 1008;
inline constexpr int Unicode = 1009;
inline constexpr int GlyphIndex = 1010;
inline constexpr unsigned PointTable = 1012;
inline constexpr unsigned Back = 32774;
inline constexpr unsigned Forward = 32773;
inline constexpr unsigned Recent = 32775;
} // namespace CodeBarId

class CKVLDialogBar : public QWidget {
    Q_OBJECT
public:
    explicit CKVLDialogBar(QWidget* parent = nullptr);

    void SetTexts(const GlyphCaptionTexts& texts);
    QLabel* field(int id) const;
    QToolButton* button(unsigned id) const;

signals:
    void commandRequested(unsigned id);

private:
    QToolButton* addButton(unsigned id, const char* icon, const QString& tip);
    QLabel* addField(int id, int minimumWidth);

    std::map<int, QLabel*> m_fields;
    std::map<unsigned, QToolButton*> m_buttons;
};
