/*
 * Turns the fault that a metafile reading stopped at into the Japanese sentence an import tells
 * the user.
 */
#include "formats/MetafileFaults.h"

#include "formats/EmfReader.h"

QString MetafileFaultMessage(const MetafileReading& reading)
{
    // There is no default case, so a compiler that checks enum switches can point out a fault
    // added without its words.
    switch (reading.fault) {
    case MetafileFault::None: break;
    case MetafileFault::NotAMetafile:
        return QStringLiteral("拡張メタファイル (EMF) でも Windows メタファイル (WMF) でもないため、取り込めません。");
    case MetafileFault::NoPictureSize:
        return QStringLiteral("メタファイルのヘッダーにある図形の大きさが正しくない (1 インチあたりの単位数が 0、"
                              "範囲が空、またはヘッダーが短い) ため、取り込めません。");
    case MetafileFault::DamagedRecord:
        // QString::arg fills the lowest-numbered marker left, so the record must be given before
        // the offset.
        return QStringLiteral("メタファイルの %1 番目のレコード (先頭から %2 バイト目) が壊れているため、取り込めません。"
                              "レコードの大きさか点の数が、レコードやファイルに収まりません。")
            .arg(reading.record)
            .arg(reading.offset);
    case MetafileFault::NoFigures:
        return QStringLiteral("メタファイルに図形 (線、多角形、矩形、楕円、曲線) がないため、取り込むものがありません。");
    case MetafileFault::NoHeight:
        return QStringLiteral("メタファイルの図形に高さがないため、文字の高さに合わせられず、取り込めません。");
    case MetafileFault::OutOfRange:
        return QStringLiteral("図形が高さに比べて横に長すぎ、座標の範囲 (-32768～32767) を超えるため、取り込めません。");
    case MetafileFault::TooManyPoints: return MetafileTooManyPointsMessage();
    case MetafileFault::FiguresTooSmall:
        return QStringLiteral("メタファイルの図形がどれも小さすぎて輪郭にならないため、取り込むものがありません。");
    }
    // None leaves the switch by its break and gets a null QString, which isEmpty() reports as
    // empty.
    return QString();
}
