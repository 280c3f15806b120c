#pragma once
// Paints one preview frame as the page shows it: laid out at the resolution
// given, its samples clipped to its rectangle, its dotted outline, and when
// selected the grey band around it with, for a several-characters frame
// selected alone, its resize handles. It needs no document: the metrics and
// the glyphs come from the caller.

#include "sysfonts/GlyphPreviewWaku.h"

class CPreviewGlyphRenderer;
class QPainter;

void PaintPreviewFrame(QPainter& painter, CGlyphPreviewWaku& frame, const PreviewMetricsSource& metrics,
                       CPreviewGlyphRenderer& renderer, const PreviewResolution& dpi, bool severalSelected);
