/*
 * Maps a numeric help context to the file name of an HTML page. One table holds the context, page
 * and title of each topic; the lookup scans it from the top and falls back to the index page when
 * no row fits. Several contexts may share a page, so a page name does not identify a context,
 * while a context belongs in one row only because the first match wins.
 */
#include "platform/HelpTopics.h"

const std::vector<HelpTopic>& HelpTopics()
{
    using namespace HelpContext;
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. Page and title point to string literals, so a copied HelpTopic owns nothing. A new
    // context needs a row here besides its constant, else its help opens the index.
    static const std::vector<HelpTopic> topics{
        {kContents, "index.html", "ヘルプ目次"},
        {kMainWindow, "main.html", "メインウィンドウ"},
        {kGlyphWindow, "glyph-window.html", "文字編集ウィンドウ"},
        {kRectSize, "shape-size.html", "長方形・楕円のサイズ"},
        {kCircleSize, "shape-size.html", "長方形・楕円のサイズ"},
        {kThicknessFilter, "filter-settings.html", "太さ変更・袋文字の環境設定"},
        {kOutlineFilter, "filter-settings.html", "太さ変更・袋文字の環境設定"},
        {kBoldThin, "bold-thin.html", "太くする／細くするの設定"},
        {kInputNum, "input-num.html", "座標の入力"},
        {kBitmapWindow, "bitmap-window.html", "ビットマップウィンドウ"},
        {kEmbeddedBitmap, "bitmap-window.html", "ビットマップウィンドウ"},
        {kBmpOption, "bitmap-option.html", "ビットマップのオプション"},
        {kBmpExpandShear, "bitmap-transform.html", "伸縮と傾き・反転と回転"},
        {kBmpRotate, "bitmap-transform.html", "伸縮と傾き・反転と回転"},
        {kCampusSize, "campus-size.html", "キャンパスのサイズ"},
        {kCharTable, "char-table.html", "文字一覧"},
        {kCharPicker, "char-table.html", "文字一覧"},
        {kCharTableSize, "char-table-size.html", "文字一覧の表示設定"},
        {kInputCode, "input-code.html", "編集文字指定"},
        {kRelatedChars, "related-chars.html", "関連文字一覧"},
        {kRelatedSetup, "related-setup.html", "関連文字一覧 表示設定"},
        {kGlyphPreview, "glyph-preview.html", "プレビューウィンドウ"},
        {kPreviewOneCode, "preview-property.html", "プレビューの表示内容"},
        {kPreviewOneSize, "preview-property.html", "プレビューの表示内容"},
        {kPreviewSetup, "preview-setup.html", "プレビューウィンドウ 設定"},
        {kSideBearings, "side-bearings.html", "サイドベアリングの参照"},
        {kPropoMetrics, "propo-metrics.html", "プロポーショナルメトリクス一覧"},
        {kFileCopy, "file-copy.html", "一括コピー"},
        {kWindowList, "window-list.html", "ウィンドウの管理"},
        {kSelectSynchro, "synchro.html", "同期するウィンドウの選択"},
        {kSelectMendro, "synchro.html", "同期するウィンドウの選択"},
        {kPrintSettings, "print-settings.html", "印刷の設定"},
        {kGuideLine, "guide-line.html", "補助線のプロパティ"},
        {kMiddleFont, "middle-font.html", "中間フォントの作成"},
        {kGaijiLink, "gaiji-link.html", "外字のリンク"},
        {kGaijiCode, "gaiji-code.html", "外字コードの選択"},
        {kNameGlyphs, "name-glyphs.html", "書体名文字へのグリフ取り込み"},
        {kMacro, "macro.html", "マクロ"},
        {kMacroSetup, "macro.html", "マクロ"},
        {kNewMacro, "macro.html", "マクロ"},
        {kResetSettings, "main.html", "メインウィンドウ"},
    };
    return topics;
}

QString HelpPageFor(unsigned context)
{
    // For example, 0x200ED stops at the kCircleSize row and gives shape-size.html, the page
    // 0x200EC gives too.
    for (const HelpTopic& topic : HelpTopics()) {
        if (topic.context == context)
            return QString::fromUtf8(topic.page);
    }
    return QStringLiteral("index.html");
}
