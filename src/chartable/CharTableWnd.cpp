/*
 * Runs the character table window: it reads the stored settings, builds the bar and scroll bars,
 * measures the cells and hands sizes and modes to m_layout, which does the column, row and scroll
 * arithmetic. The constructor's order matters, because code tables, modes, metrics, columns and
 * row count each feed later steps. Changes from the bar, the settings dialog or a resize repeat
 * the affected part of that chain, then update the scroll bars and repaint. List mode branches off
 * to its own items and layout. Closing writes position, modes and placement back, provided the
 * document still exists.
 */
#include "chartable/CharTableWnd.h"

#include "chartable/CharTableDialogBar.h"
#include "chartable/CharTableFonts.h"
#include "chartable/CharTableListCtrl.h"
#include "chartable/PopupText.h"
#include "chartable/SetCharTblSizeDlg.h"
#include "chartable/TableHelp.h"
#include "model/DocumentCids.h"
#include "model/GlyphViewLink.h"
#include "model/KivrelDoc.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/CodeConversion.h"
#include "platform/DialogFont.h"
#include "platform/DocumentShell.h"
#include "platform/FontCatalog.h"
#include "platform/FreeTypeFace.h"
#include "platform/InstalledFonts.h"
#include "platform/MDIFrameWnd.h"
#include "platform/MessageService.h"
#include "platform/Messages.h"
#include "platform/ScreenDpi.h"
#include "platform/ScreenPlacement.h"
#include "platform/Settings.h"
#include "platform/View.h"
#include "platform/WinApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace {

// The main frame's command that opens the character table.
constexpr unsigned kShowCharTableCommand = 32814;

// Tried in this order; the first installed family wins.
const char* const kSampleFallbacks[] = {"小塚明朝 Pr6N R", "凸版文久明朝 Regular", "凸版文久ゴシック Regular", "游明朝"};

// Decides whether the vertical flag is loaded, whether the combo offers the mode and whether the
// flag is saved as set.
bool HasVerticalModes(int fontKind)
{
    return fontKind == FontKind::Japanese || fontKind == FontKind::Kana || fontKind == FontKind::Identity;
}

} // namespace

CCharTableWnd::CCharTableWnd(CKivrelDoc* document, QWidget* parent) : CCharTableWnd(document, parent, PickerMode{}) {}

CCharTableWnd::CCharTableWnd(CKivrelDoc* document, QWidget* parent, PickerMode mode)
    // Owned by the main window, the floating table stays above it.
    : QWidget(parent ? parent : static_cast<QWidget*>(AfxGetMainWnd()), Qt::Tool), m_pDoc(document), m_layout(document)
{
    setWindowTitle(QStringLiteral("文字一覧"));
    SetWindowHelpContext(this, mode.picker ? HelpContext::kCharPicker : HelpContext::kCharTable);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    ReadSettings();
    if (mode.picker) {
        m_bPickerMode = true;
        // Must follow ReadSettings, which sets this flag from the stored value; a picker starts in
        // the grid whatever was stored.
        m_layout.m_bListMode = false;
        m_bNoVertMode = mode.noVertMode;
    }
    CreateBar();
    AddMenuCommands();
    m_vBar = new QScrollBar(Qt::Vertical, this);
    m_hBar = new QScrollBar(Qt::Horizontal, this);
    connect(m_vBar, &QScrollBar::actionTriggered, this, [this](int action) { OnVerticalAction(action); });
    // Releasing the thumb takes the label away and moves the table to the row the thumb stands on,
    // which matters when dragging did not scroll live.
    connect(m_vBar, &QScrollBar::sliderReleased, this, [this] {
        HideThumbPopup();
        SetTopRow(m_vBar->value());
        update();
    });
    connect(m_hBar, &QScrollBar::valueChanged, this, [this](int value) {
        m_layout.m_nLeftColumn = value;
        update();
    });
    // Without a document the window has its bar and scroll bars but no code tables, fonts or
    // columns. resizeEvent and UpdateScrollBars test the pointer for the same reason.
    if (!m_pDoc)
        return;
    // A table never outlives its font: without it there is nothing to show.
    connect(m_pDoc, &QObject::destroyed, this, [this] {
        // Cleared before close(), so closeEvent skips SaveSettingsOnClose instead of saving from a
        // layout whose document is gone.
        m_pDoc = nullptr;
        m_layout.SetDocument(nullptr);
        close();
    });
    m_layout.SetUpCodeTables();
    ReadModeSettings();
    FillDisplayModeCombo();
    FillCodeKindCombo();
    CalcCellMetrics();
    CalcSampleMetrics();
    m_headerFont = GothicFont(CScreenDpi::PointsToPixels(12), true);
    const QFontMetrics header(m_headerFont);
    m_nHeaderCharWidth = header.averageCharWidth();
    m_nHeaderLineHeight = header.lineSpacing();
    UpdateLabelFonts();
    // The per-cell modes count their columns in the window's own width.
    QSize size(640, 480);
    // Only the size is used here; ShowAtSavedPlacement deals with the position.
    if (const auto placement = LoadCharTablePlacement())
        size = placement->normal.size();
    // TableRect works from width(), so the size has to be set before the columns are counted.
    resize(size);
    CalcGridOrigin();
    m_layout.CalcColumns(TableRect().width());
    m_layout.CalcRowCount();
    // The stored row may lie beyond the end, as the modes and the font can differ from last time.
    // With 100 rows a stored 250 becomes 99, and with none it becomes 0.
    m_layout.m_nTopRow = std::min(m_layout.m_nTopRow, std::max(0, m_layout.m_nRowCount - 1));
    FillRangeCombo();
    SyncRangeCombo();
    if (m_layout.m_bListMode) {
        CreateListCtrl();
        LayoutListMode();
    } else if (!m_layout.m_bDispOnlyCreatedChar) {
        FitWidthToTable();
    }
    setAcceptDrops(true);
}

CCharTableWnd::~CCharTableWnd() = default;

// ---- Creation ----

void CCharTableWnd::ReadSettings()
{
    const int fontKind = m_layout.FontKind();
    m_settings = LoadCharTableSettings(fontKind, m_layout.IsType1Document());
    m_layout.m_nCodeKind = m_settings.nCodeKind;
    m_layout.m_bDispOnlyCreatedChar = m_settings.bDispOnlyCreatedChar;
    m_layout.m_bDispCode = m_settings.bDispCode;
    m_layout.m_nLeftColumn = m_settings.nLeftColumn;
    m_layout.m_nTopRow = m_settings.nTopRow;
    m_layout.m_bListMode = m_settings.bListMode;
    m_layout.m_nColumns = m_layout.m_nCodeKind == CodeKind::Cid ? 10 : 16;
    m_bAntialias = true;
    ChooseSampleFont();
    if (m_settings.bTopMost)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

// Sets the name and the two values derived from it, the CFF flag and the CID map. Call it after
// each change of the stored name, and before SampleBoxAllowed, which reads the flag.
void CCharTableWnd::ChooseSampleFont()
{
    // A face chosen is kept as chosen, installed or not: drawing finds the
    // face that stands for it.
    QString name = m_settings.strSampleFontName;
    if (name.isEmpty()) {
        for (const char* fallback : kSampleFallbacks)
            if (FontFamilyExists(QString::fromUtf8(fallback))) {
                name = QString::fromUtf8(fallback);
                break;
            }
    }
    if (name.isEmpty())
        name = QStringLiteral("ＭＳ 明朝");
    m_strSampleFontName = name;
    InstalledFace face;
    // False also when the face is not found, which rules out samples in a CID table.
    m_bSamplePSOpenType = FontCatalog::FindFace(ResolveFontFamily(name), face) && face.format == InstalledFace::cff;
    m_sampleCids = InstalledFaceCids(ResolveFontFamily(name));
}

bool CCharTableWnd::SamplesByCid() const
{
    return m_pDoc && CrossesByCid(DocumentCollection(*m_pDoc), m_sampleCids.Collection());
}

// Entry n is the sample face's glyph for the CID of the document's glyph n, so the order must stay
// that of DocumentGlyphCids. An empty result means that samples are not matched by CID.
std::vector<uint16_t> CCharTableWnd::SampleGlyphsByCid() const
{
    std::vector<uint16_t> glyphs;
    if (!SamplesByCid())
        return glyphs;
    const std::vector<uint16_t> cids = DocumentGlyphCids(*m_pDoc);
    glyphs.reserve(cids.size());
    for (const uint16_t cid : cids)
        glyphs.push_back(uint16_t(m_sampleCids.GlyphOfCid(cid)));
    return glyphs;
}

void CCharTableWnd::CreateBar()
{
    m_dialogBar = new CCharTableDialogBar(this);
    QComboBox* kinds = m_dialogBar->codeKindCombo();
    // QComboBox sends activated only for a choice by the user, so filling or syncing the combos
    // from code does not run these handlers.
    connect(kinds, &QComboBox::activated, this, [this](int item) { OnCodeKindChange(item); });
    connect(m_dialogBar->rangeCombo(), &QComboBox::activated, this, [this](int item) { OnRangeChange(item); });
    connect(m_dialogBar->displayModeCombo(), &QComboBox::activated, this,
            [this](int item) { OnDisplayModeChange(item); });
    connect(m_dialogBar->settingsButton(), &QPushButton::clicked, this, [this] { OnSettings(); });
    connect(m_dialogBar->menuButton(), &QToolButton::clicked, this, [this] { ShowBarMenu(); });
    connect(m_dialogBar->anotherWindowBox(), &QCheckBox::clicked, this, [this] { setFocus(); });
    // The sample band changes the height of a row and with it the number of visible rows, so the
    // scroll ranges are worked out again before painting.
    connect(m_dialogBar->showSampleBox(), &QCheckBox::clicked, this, [this] {
        UpdateScrollBars();
        update();
        setFocus();
    });
    QCheckBox* sample = m_dialogBar->showSampleBox();
    // Needs the code kind and the sample face, so ReadSettings must have run. A disabled box stays
    // unchecked and its stored flag is not read.
    sample->setEnabled(SampleBoxAllowed());
    if (sample->isEnabled())
        sample->setChecked(ReadCharTableFlag(QStringLiteral("CHRTBLWND_bCharBack"), false));
    m_dialogBar->anotherWindowBox()->setChecked(ReadCharTableFlag(QStringLiteral("CHRTBLWND_bAnotherWnd"), false));
}

bool CCharTableWnd::SampleBoxAllowed() const
{
    // Only CID tables are restricted: they need a Japanese document and a CFF sample face. In the
    // other code kinds the box is open to each font kind.
    return !(m_layout.m_nCodeKind == CodeKind::Cid
             && (m_layout.FontKind() != FontKind::Japanese || !m_bSamplePSOpenType));
}

// Settles which mode the table starts in. Text-file mode beats vertical mode, and a mode whose
// conditions fail falls back to the normal table.
void CCharTableWnd::ReadModeSettings()
{
    m_layout.m_bDrawTextFileChar = ReadCharTableFlag(QStringLiteral("bDrawTextFileChar"), false);
    ReadSettingString(kCharTableSection, QStringLiteral("TextFileCharFileName"), m_layout.m_strTextFileCharFileName);
    const QString& file = m_layout.m_strTextFileCharFileName;
    // A file that is gone turns the mode off but keeps its name, so the display-mode combo still
    // lists the entry.
    if (m_layout.m_bDrawTextFileChar && (file.isEmpty() || !QFileInfo::exists(file)))
        m_layout.m_bDrawTextFileChar = false;
    const int fontKind = m_layout.FontKind();
    if (HasVerticalModes(fontKind))
        m_layout.m_bDispVert = ReadCharTableFlag(QStringLiteral("bDispVert"), false);
    if (m_bNoVertMode || m_layout.m_bDrawTextFileChar)
        m_layout.m_bDispVert = false;
    // Built even when vertical mode is off, because OnDisplayModeChange later calls only
    // BuildVertShown.
    if (HasVerticalModes(fontKind))
        m_layout.BuildVertTables();
    if (m_layout.m_bDrawTextFileChar && !m_layout.LoadTextFile())
        m_layout.m_bDrawTextFileChar = false;
    // Comes last, once the text-file and vertical flags have their final values.
    if (m_layout.m_bDispOnlyCreatedChar)
        m_layout.BuildCreatedList();
}

void CCharTableWnd::FillCodeKindCombo()
{
    QComboBox* combo = m_dialogBar->codeKindCombo();
    combo->clear();
    // A Type 1 document has two entries, and a kind other than Cid shows as the first.
    // OnCodeKindChange maps them back to ShiftJis and Cid.
    if (m_layout.IsType1Document()) {
        combo->addItems({QStringLiteral("16進ｺｰﾄﾞ"), QStringLiteral("ｲﾝﾃﾞｯｸｽ")});
        combo->setCurrentIndex(m_layout.m_nCodeKind == CodeKind::Cid ? 1 : 0);
        return;
    }
    combo->addItems({QStringLiteral("ｼﾌﾄJIS"), QStringLiteral("JIS"), QStringLiteral("Unicode"), QStringLiteral("CID")});
    // Kinds run from 1 and items from 0, so kind 3 selects item 2, Unicode. A stored value out of
    // range is clamped for the combo only; m_nCodeKind keeps it.
    combo->setCurrentIndex(std::clamp(m_layout.m_nCodeKind, 1, 4) - 1);
}

void CCharTableWnd::ShowAtSavedPlacement()
{
    // The saved size counts only in the created-characters view. Otherwise the size the
    // constructor fitted to the columns is kept and just the corner is taken from the placement.
    const auto placement = LoadCharTablePlacement();
    // The placement holds the client rectangle (geometry()); move() would
    // place the frame there and the window would creep by its frame each time.
    const QRect saved = placement ? QRect(placement->normal.topLeft(),
                                          m_layout.m_bDispOnlyCreatedChar ? placement->normal.size() : size())
                                  : QRect();
    // Where the user left it, fitted to its screen's free area where it
    // overhangs it; the first time, or when that monitor is gone, over the
    // window it belongs to, on that window's monitor.
    if (!placement || !PlaceAtSavedPlace(*this, saved, parentWidget())) {
        // The position cannot be used, but the size still can, and it must be set before the
        // window is placed over its owner.
        if (placement && !saved.isEmpty())
            resize(saved.size());
        PlaceOverOwner(*this, parentWidget());
    }
    // The normal rectangle is in place by now, so leaving the maximised state returns to it.
    if (placement && placement->showCmd == 3)
        showMaximized();
    else
        showNormal();
}

void CCharTableWnd::closeEvent(QCloseEvent* event)
{
    if (m_pDoc)
        SaveSettingsOnClose();
    QWidget::closeEvent(event);
}

void CCharTableWnd::SaveSettingsOnClose()
{
    CharTablePlacement placement;
    placement.flags = isMaximized() ? 2 : 0;
    placement.showCmd = isMaximized() ? 3 : 1;
    // A maximised window saves its restored rectangle; geometry() would store the full-screen size
    // as the normal one.
    placement.normal = isMaximized() ? normalGeometry() : geometry();
    SaveCharTablePlacement(placement);
    const QString suffix = ScrollPositionSuffix(m_layout.FontKind());
    WriteSettingDword(kCharTableSection, QStringLiteral("CHRTBLWND_nXScrollPos") + suffix,
                      uint32_t(m_layout.m_nLeftColumn));
    WriteSettingDword(kCharTableSection, QStringLiteral("CHRTBLWND_nYScrollPos") + suffix, uint32_t(m_layout.m_nTopRow));
    WriteSettingDword(kCharTableSection, CodeKindValueName(m_layout.IsType1Document()), uint32_t(m_layout.m_nCodeKind));
    // Font kinds without vertical modes write false here.
    WriteCharTableFlag(QStringLiteral("bDispVert"), HasVerticalModes(m_layout.FontKind()) && m_layout.m_bDispVert);
    WriteCharTableFlag(QStringLiteral("bDrawTextFileChar"), m_layout.m_bDrawTextFileChar);
    // When the box is not allowed its state says nothing about the user's wish, so the stored flag
    // is left alone.
    if (SampleBoxAllowed())
        WriteCharTableFlag(QStringLiteral("CHRTBLWND_bCharBack"), IsShowSampleChecked());
    WriteCharTableFlag(QStringLiteral("CHRTBLWND_bAnotherWnd"), IsAnotherWndChecked());
}

// ---- Metrics ----

QFont CCharTableWnd::GothicFont(int pixelSize, bool bold) const
{
    QFont font = KvDialogFont(QStringLiteral("ＭＳ ゴシック"), 10);
    // Replaces the 10 given above. Qt rejects pixel sizes of zero or less, hence the lower bound.
    font.setPixelSize(std::max(1, pixelSize));
    font.setBold(bold);
    font.setStyleStrategy(m_bAntialias ? QFont::PreferAntialias : QFont::NoAntialias);
    return font;
}

// Derives the cell from the glyph font's line. A line of 32 px with 2 px margins gives a height of
// 36, and widths of 36, 54 or 72 for types 0, 1 and 2. Run it before CalcSampleMetrics, which may
// copy the height and baseline, and before UpdateLabelFonts, which reads the width.
void CCharTableWnd::CalcCellMetrics()
{
    const QFontMetrics metrics(GothicFont(CScreenDpi::PointsToPixels(m_settings.nFontSize)));
    const int line = metrics.lineSpacing();
    m_layout.m_nCellHeight = line + 2 * CScreenDpi::ScaleY(2);
    if (m_settings.nWidthType == 0)
        m_layout.m_nCellWidth = m_layout.m_nCellHeight;
    else if (m_settings.nWidthType == 1)
        m_layout.m_nCellWidth = int(m_layout.m_nCellHeight * 1.5);
    else if (m_settings.nWidthType == 2)
        m_layout.m_nCellWidth = m_layout.m_nCellHeight * 2;
    const int ascent = m_pDoc ? m_pDoc->m_Ascent : 880;
    const int descent = m_pDoc ? m_pDoc->m_Descent : 120;
    // Splits the line in the font's own ratio: ascent 880 and descent 120 put the baseline of a 32
    // px line at 28. The lower bound keeps the divisor from being zero.
    m_nGlyphBaseline = MulDiv(ascent, line, std::max(1, ascent + descent));
}

void CCharTableWnd::CalcSampleMetrics()
{
    // Samples drawn in the glyph's own frame must share its height and baseline to lie exactly
    // over it.
    if (m_settings.bSameFrameSampleGlyph) {
        m_layout.m_nSampleHeight = m_layout.m_nCellHeight;
        m_nSampleBaseline = m_nGlyphBaseline;
    } else {
        const QFontMetrics metrics(GothicFont(CScreenDpi::PointsToPixels(m_settings.nSampleSize)));
        const int line = metrics.lineSpacing();
        m_layout.m_nSampleHeight = line + 2 * CScreenDpi::ScaleY(2);
        const int ascent = m_pDoc ? m_pDoc->m_Ascent : 880;
        const int descent = m_pDoc ? m_pDoc->m_Descent : 120;
        m_nSampleBaseline = MulDiv(ascent, line, std::max(1, ascent + descent));
    }
    m_layout.m_bSampleBandShown = IsSampleBandShown();
}

void CCharTableWnd::UpdateLabelFonts()
{
    const int width = m_layout.m_nCellWidth;
    // Label sizes in points follow the cell width in steps, so labels shrink with the cell. A 36
    // px cell gets 9 and 7, a 54 px cell 10 and 8.
    const int large = width <= 21 ? 6 : width <= 25 ? 7 : width <= 31 ? 8 : width <= 37 ? 9 : 10;
    const int small = width <= 21 ? 4 : width <= 25 ? 5 : width <= 31 ? 6 : width <= 37 ? 7 : width < 80 ? 8 : 10;
    m_codeLabelFont = GothicFont(CScreenDpi::PointsToPixels(large));
    m_smallLabelFont = GothicFont(CScreenDpi::PointsToPixels(small));
    m_layout.m_nCodeLabelHeight = int(QFontMetrics(m_codeLabelFont).lineSpacing() * 1.6);
}

void CCharTableWnd::CalcGridOrigin()
{
    m_layout.CalcGridOrigin(m_dialogBar ? m_dialogBar->height() : 0, m_nHeaderCharWidth, m_nHeaderLineHeight);
}

void CCharTableWnd::FitWidthToTable()
{
    // A code table is never wider than its columns; the per-cell modes fill
    // any width. Neither is narrower than the bar, whose controls stay in reach.
    const int barWidth = m_dialogBar ? m_dialogBar->minimumSizeHint().width() : 0;
    // Sixteen columns of 36 px, a grid starting at 50 and a 16 px scroll bar make 642, unless the
    // bar needs more.
    const int tableWidth = std::max(
        barWidth, m_layout.m_nColumns * m_layout.m_nCellWidth + m_layout.m_nGridLeft + m_vBar->sizeHint().width());
    setMinimumWidth(barWidth);
    setMaximumWidth(m_layout.IsPerCellMode() ? QWIDGETSIZE_MAX : tableWidth);
    // The created-characters view keeps the width the user gave it; only the limits above are
    // renewed.
    if (m_layout.m_bDispOnlyCreatedChar)
        return;
    int width = tableWidth;
    if (const QScreen* screen = this->screen()) {
        // resize() sets the client width, so the frame is taken off the screen's free width to
        // keep the whole window on it.
        const QMargins frame = WindowFrameMargins(*this, parentWidget());
        width = std::min(width, FreeAreaOf(*screen).width() - frame.left() - frame.right());
    }
    resize(width, height());
}

bool CCharTableWnd::IsShowSampleChecked() const
{
    return m_dialogBar && m_dialogBar->showSampleBox()->isChecked();
}

bool CCharTableWnd::IsAnotherWndChecked() const
{
    return m_dialogBar && m_dialogBar->anotherWindowBox()->isChecked();
}

bool CCharTableWnd::IsSampleBandShown() const
{
    // Samples in the glyph's frame need no band of their own, so the row then has no extra height.
    return IsShowSampleChecked() && !m_settings.bSameFrameSampleGlyph && SampleBoxAllowed();
}

// ---- Layout of the window ----

QRect CCharTableWnd::TableRect() const
{
    // List mode does not use the table's scroll bars and takes the whole client area. In both
    // cases a side is at least 1, so the bitmap made from this size is not null.
    if (m_layout.m_bListMode)
        return QRect(0, 0, std::max(1, width()), std::max(1, height()));
    const int barWidth = m_vBar ? m_vBar->sizeHint().width() : 0;
    const int barHeight = m_hBar ? m_hBar->sizeHint().height() : 0;
    return QRect(0, 0, std::max(1, width() - barWidth), std::max(1, height() - barHeight));
}

void CCharTableWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect table = TableRect();
    if (m_dialogBar)
        m_dialogBar->setGeometry(0, 0, width(), m_dialogBar->height());
    const int top = m_dialogBar ? m_dialogBar->height() : 0;
    m_vBar->setGeometry(table.width(), top, width() - table.width(), table.height() - top);
    m_hBar->setGeometry(0, table.height(), table.width(), height() - table.height());
    if (!m_pDoc)
        return;
    if (m_layout.m_bListMode)
        LayoutListMode();
    else if (m_layout.IsPerCellMode()) {
        // Read before the columns change, as the row number means something else afterwards. If
        // row 5 of 10 columns starts at cell 50, that cell is in row 2 once there are 20 columns.
        const uint32_t code = m_layout.GetRowFirstCode();
        m_layout.CalcColumns(table.width());
        if (m_layout.m_bDrawTextFileChar)
            m_layout.LayoutText();
        m_layout.CalcRowCount();
        if (code != 0 || !m_layout.m_bDrawTextFileChar)
            m_layout.ScrollToCode(code);
    }
    UpdateScrollBars();
    // Allocated in device pixels: a 600 by 400 table at ratio 1.5 needs 900 by 600. With the ratio
    // set on the image, painting still uses logical coordinates.
    m_memBitmap = QImage(table.size() * devicePixelRatio(), QImage::Format_RGB32);
    m_memBitmap.setDevicePixelRatio(devicePixelRatio());
    update();
}

void CCharTableWnd::UpdateScrollBars()
{
    if (!m_pDoc)
        return;
    // The band affects how many rows fit, so the flag is refreshed before the layout counts them.
    m_layout.m_bSampleBandShown = IsSampleBandShown();
    const QRect table = TableRect();
    int horizontalMax = 0;
    int verticalMax = 0;
    m_layout.UpdateScrollBars(table.width(), table.height(), horizontalMax, verticalMax);
    // Unblocked, setRange could clamp the old value and send valueChanged, whose handler would
    // overwrite m_nLeftColumn before setValue reads it.
    const QSignalBlocker blockV(m_vBar);
    const QSignalBlocker blockH(m_hBar);
    // The last page ends at the last row: a maximum of 99 with 10 visible rows gives a range of 0
    // to 90.
    m_vBar->setRange(0, std::max(0, verticalMax - std::max(0, m_layout.m_nVisibleRows - 1)));
    m_vBar->setPageStep(std::max(1, m_layout.m_nVisibleRows));
    m_vBar->setValue(m_layout.m_nTopRow);
    m_vBar->setEnabled(verticalMax > 0);
    m_hBar->setRange(0, std::max(0, horizontalMax - std::max(0, m_layout.m_nVisibleColumns - 1)));
    m_hBar->setPageStep(std::max(1, m_layout.m_nVisibleColumns));
    m_hBar->setValue(m_layout.m_nLeftColumn);
    m_hBar->setEnabled(horizontalMax > 0);
}

// ---- Range and display-mode combos ----

void CCharTableWnd::FillRangeCombo()
{
    QComboBox* combo = m_dialogBar->rangeCombo();
    combo->clear();
    // Items stand in the order of RangeNames(); OnRangeChange and SyncRangeCombo use the item
    // number as an index into it.
    for (const CodeRangeName& range : m_layout.RangeNames())
        combo->addItem(QString::fromUtf8(range.label));
    combo->setCurrentIndex(0);
    UpdateRangeComboVisibility();
}

void CCharTableWnd::SyncRangeCombo()
{
    const int range = m_layout.RangeOfTopRow();
    if (range >= 0 && range < m_dialogBar->rangeCombo()->count())
        m_dialogBar->rangeCombo()->setCurrentIndex(range);
}

void CCharTableWnd::UpdateRangeComboVisibility()
{
    const int fontKind = m_layout.FontKind();
    // Ranges are offered only for a plain code table. Latin and symbol fonts have them in Unicode
    // alone, and CID, vertical, text-file and Type 1 tables have none.
    const bool shown = ((fontKind != FontKind::Latin && fontKind != FontKind::Symbol)
                        || m_layout.m_nCodeKind == CodeKind::Unicode)
        && !m_layout.m_bDrawTextFileChar && !m_layout.m_bDispVert && !m_layout.IsType1Document()
        && m_layout.m_nCodeKind != CodeKind::Cid;
    m_dialogBar->rangeCombo()->setEnabled(shown);
    m_dialogBar->rangeCombo()->setVisible(shown);
}

void CCharTableWnd::FillDisplayModeCombo()
{
    QComboBox* combo = m_dialogBar->displayModeCombo();
    combo->clear();
    combo->addItem(QStringLiteral("通常"));
    const bool vertical = HasVerticalModes(m_layout.FontKind()) && !m_bNoVertMode;
    if (vertical)
        combo->addItem(QStringLiteral("縦書き用文字"));
    if (!m_layout.m_strTextFileCharFileName.isEmpty())
        combo->addItem(QStringLiteral("テキストファイルの文字"));
    // The text-file entry, when present, is last, and the vertical one is second. The additions
    // above must keep that order for these indexes to hold.
    if (m_layout.m_bDrawTextFileChar)
        combo->setCurrentIndex(combo->count() - 1);
    else if (m_layout.m_bDispVert && vertical)
        combo->setCurrentIndex(1);
    else
        combo->setCurrentIndex(0);
    combo->setEnabled(combo->count() > 1);
}

void CCharTableWnd::OnRangeChange(int item)
{
    const auto ranges = m_layout.RangeNames();
    // Also catches the -1 of an empty combo, which OnDisplayModeChange can pass on.
    if (item < 0 || size_t(item) >= ranges.size())
        return;
    m_layout.ScrollToCode(ranges[size_t(item)].first);
    UpdateScrollBars();
    update();
    setFocus();
}

// Recounts columns and rows, then scrolls to the code the caller read before changing anything.
// Text has to be laid out between the two counts, since its lines depend on the columns.
void CCharTableWnd::RelayoutKeepingCode(uint32_t code)
{
    CalcGridOrigin();
    m_layout.CalcColumns(TableRect().width());
    if (m_layout.m_bDrawTextFileChar)
        m_layout.LayoutText();
    m_layout.CalcRowCount();
    m_layout.ScrollToCode(code);
    UpdateScrollBars();
    FitWidthToTable();
}

void CCharTableWnd::OnDisplayModeChange(int item)
{
    // Modes are told apart by their text, because the text-file entry is item 1 or 2 depending on
    // whether the vertical one is there.
    const QString text = m_dialogBar->displayModeCombo()->itemText(item);
    m_layout.m_bDispVert = text == QStringLiteral("縦書き用文字");
    m_layout.m_bDrawTextFileChar = !m_layout.m_bDispVert && text == QStringLiteral("テキストファイルの文字");
    UpdateRangeComboVisibility();
    CalcGridOrigin();
    m_layout.CalcColumns(TableRect().width());
    if (m_layout.m_bDrawTextFileChar) {
        // The file is read once; later switches to this mode only lay the characters out again.
        if (m_layout.m_textChars.empty())
            m_layout.LoadTextFile();
        m_layout.LayoutText();
    }
    if (m_layout.m_bDispOnlyCreatedChar)
        m_layout.BuildCreatedList();
    else if (m_layout.m_bDispVert)
        m_layout.BuildVertShown();
    // A list has no rows or columns to count, so its items are rebuilt and the grid steps are
    // skipped.
    if (m_layout.m_bListMode) {
        BuildListItems(!m_layout.m_bDrawTextFileChar, -1);
        InvalidateCarousel();
        return;
    }
    m_layout.CalcRowCount();
    m_layout.m_nTopRow = 0;
    UpdateScrollBars();
    FitWidthToTable();
    // A code table opens at the range chosen in the combo instead of row 0; the other tables have
    // no range to go to.
    if (!m_layout.IsPerCellMode() && m_layout.m_nCodeKind != CodeKind::Cid)
        OnRangeChange(m_dialogBar->rangeCombo()->currentIndex());
    update();
    setFocus();
}

void CCharTableWnd::OnCodeKindChange(int item)
{
    // With four entries the kind is the item plus one, so item 3 gives 4, CID.
    const int kind = m_layout.IsType1Document() ? (item == 1 ? CodeKind::Cid : CodeKind::ShiftJis) : item + 1;
    if (kind != m_layout.m_nCodeKind && kind >= 1 && kind <= 4) {
        m_layout.m_nCodeKind = kind;
        // The lists are rebuilt for the new kind before the row count or list items below are made
        // from them.
        if (m_layout.m_bDispOnlyCreatedChar)
            m_layout.BuildCreatedList();
        if (m_layout.m_bDispVert)
            m_layout.BuildVertShown();
        if (m_layout.m_bListMode) {
            BuildListItems(true, -1);
            InvalidateCarousel();
        } else if (!m_layout.m_bDrawTextFileChar) {
            CalcGridOrigin();
            m_layout.CalcColumns(TableRect().width());
            m_layout.CalcRowCount();
            FitWidthToTable();
            m_layout.m_nTopRow = 0;
            UpdateScrollBars();
        }
        // Switching to or from CID can change whether samples are allowed. The range names differ
        // by kind as well, and refilling them also updates the combo's visibility.
        m_dialogBar->showSampleBox()->setEnabled(SampleBoxAllowed());
        FillRangeCombo();
        OnCodeKindChanged();
        update();
    }
    setFocus();
}

void CCharTableWnd::OnDispOnlyCreatedChar()
{
    // Taken before the flag flips, so that the same code can be found again in the new
    // arrangement.
    const uint32_t code = m_layout.GetRowFirstCode();
    m_layout.m_bDispOnlyCreatedChar = !m_layout.m_bDispOnlyCreatedChar;
    m_settings.bDispOnlyCreatedChar = m_layout.m_bDispOnlyCreatedChar;
    WriteCharTableFlag(QStringLiteral("CHRTBLWND_bDispOnlyCreatedChar"), m_layout.m_bDispOnlyCreatedChar);
    if (m_layout.m_bDispOnlyCreatedChar)
        m_layout.BuildCreatedList();
    if (m_layout.m_bListMode) {
        BuildListItems(!m_layout.m_bDrawTextFileChar, -1);
        InvalidateCarousel();
        return;
    }
    RelayoutKeepingCode(code);
    update();
}

void CCharTableWnd::OnViewWhenScroll()
{
    m_settings.bViewWhenScroll = !m_settings.bViewWhenScroll;
    WriteCharTableFlag(QStringLiteral("CHRTBLWND_bViewWhenScrool"), m_settings.bViewWhenScroll);
}

void CCharTableWnd::OnSpecifyChar()
{
    if (m_pDoc)
        m_pDoc->GoToCharacter(IsAnotherWndChecked() ? 1 : 0, this);
}

// ---- Settings dialog ----

void CCharTableWnd::OnSettings()
{
    CSetCharTblSizeDlg dialog(this);
    dialog.m_values = m_settings;
    // Shows the face in use, which may be a fallback when none was stored.
    dialog.m_values.strSampleFontName = m_strSampleFontName;
    dialog.m_bNotJapanese = m_layout.FontKind() != FontKind::Japanese;
    dialog.m_bNotLatin = m_layout.FontKind() != FontKind::Latin;
    dialog.m_bDrawTextFileChar = m_layout.m_bDrawTextFileChar;
    dialog.m_strTextFileCharFileName = m_layout.m_strTextFileCharFileName;
    dialog.m_bDispVert = m_layout.m_bDispVert;
    const uint32_t code = m_layout.GetRowFirstCode();
    if (dialog.DoModal() != IDOK)
        return;
    // Kept to decide below what must be rebuilt; the dialog's values replace the members from here
    // on.
    const CharTableSettings before = m_settings;
    const bool textBefore = m_layout.m_bDrawTextFileChar;
    const QString fileBefore = m_layout.m_strTextFileCharFileName;
    const QString sampleBefore = m_strSampleFontName;
    m_settings = dialog.m_values;
    m_settings.nLeftColumn = before.nLeftColumn;
    m_settings.nTopRow = before.nTopRow;
    if (!dialog.m_values.strSampleFontName.isEmpty() && dialog.m_values.strSampleFontName != sampleBefore) {
        // ChooseSampleFont reads this member, so it is set first; the box is re-enabled after, as
        // the CFF flag may have changed.
        m_settings.strSampleFontName = dialog.m_values.strSampleFontName;
        ChooseSampleFont();
        m_dialogBar->showSampleBox()->setEnabled(SampleBoxAllowed());
    }
    m_layout.m_bDispOnlyCreatedChar = m_settings.bDispOnlyCreatedChar;
    m_layout.m_bDispCode = m_settings.bDispCode;
    m_layout.m_bDrawTextFileChar = dialog.m_bDrawTextFileChar;
    m_layout.m_strTextFileCharFileName = dialog.m_strTextFileCharFileName;
    SaveCharTableDialogSettings(m_settings);
    WriteCharTableFlag(QStringLiteral("bDrawTextFileChar"), m_layout.m_bDrawTextFileChar);
    WriteSettingString(kCharTableSection, QStringLiteral("TextFileCharFileName"), m_layout.m_strTextFileCharFileName);
    // The two modes exclude each other and the text file wins. The cleared flag is stored at once.
    if (m_layout.m_bDispVert && m_layout.m_bDrawTextFileChar) {
        m_layout.m_bDispVert = false;
        WriteCharTableFlag(QStringLiteral("bDispVert"), false);
    }
    if (m_layout.FontKind() != FontKind::Latin)
        WriteSettingString(kCharTableSection, SampleFontValueName(m_layout.FontKind()), m_strSampleFontName);
    WriteCharTableFlag(QStringLiteral("CHRTBLWND_bHidesOnDeactivate"), m_settings.bHidesOnDeactivate);
    // Changing a window flag hides the window in Qt, so one that was visible has to be shown
    // again.
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, m_settings.bTopMost);
    if (wasVisible)
        show();
    const bool createdChanged = before.bDispOnlyCreatedChar != m_settings.bDispOnlyCreatedChar;
    if (m_layout.m_bDispOnlyCreatedChar && (createdChanged || textBefore != m_layout.m_bDrawTextFileChar))
        m_layout.BuildCreatedList();
    // The file is read again only when the mode was just turned on or another file was chosen.
    const bool reload = m_layout.m_bDrawTextFileChar && (!textBefore || fileBefore != m_layout.m_strTextFileCharFileName);
    if (reload)
        m_layout.LoadTextFile();
    if (m_layout.m_bListMode) {
        if (reload || createdChanged || textBefore != m_layout.m_bDrawTextFileChar)
            BuildListItems(!m_layout.m_bDrawTextFileChar, -1);
        InvalidateCarousel();
    } else {
        // Cell size first, then samples and labels that depend on it, then the relayout, which
        // returns to the code that was on top.
        CalcCellMetrics();
        CalcSampleMetrics();
        UpdateLabelFonts();
        RelayoutKeepingCode(code);
        UpdateRangeComboVisibility();
    }
    // A file name that was added or cleared changes which entries the combo has.
    FillDisplayModeCombo();
    update();
}
