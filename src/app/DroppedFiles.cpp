/*
 * Chooses what to do with a dropped file from its lower-cased last extension, the tracing setting
 * and whether a font is open.
 */
#include "app/DroppedFiles.h"

#include <QFileInfo>
#include <QStringList>

DroppedFileAction ClassifyDroppedFile(const QString& path, bool autoTraceImages, bool fontOpen)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // A ".bmp" is traced only on request; otherwise the bitmap document's
    // template takes it by its extension.
    static const QStringList kOpenedImages = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jpe"),
                                              QStringLiteral("png")};
    // Must come before the plain image test, which would otherwise claim jpg and png files even
    // with tracing switched on.
    if (autoTraceImages && (kOpenedImages.contains(suffix) || suffix == QLatin1String("bmp")))
        return DroppedFileAction::TraceImage;
    if (kOpenedImages.contains(suffix))
        return DroppedFileAction::OpenImage;
    struct Import {
        const char* suffix;
        DroppedFileAction action;
    };
    static const Import kImports[] = {{"svg", DroppedFileAction::ImportSvg},
                                      {"emf", DroppedFileAction::ImportEmf},
                                      {"csv", DroppedFileAction::ImportCsv}};
    // Without a font these three are ignored rather than falling through to OpenDocument, which
    // takes every extension not matched here.
    for (const Import& import : kImports)
        if (suffix == QLatin1String(import.suffix))
            return fontOpen ? import.action : DroppedFileAction::Ignore;
    return DroppedFileAction::OpenDocument;
}
