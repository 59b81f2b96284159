#pragma once

#include "ReportDocument.h"

#include <functional>

class QPainter;

// A page drawn by a painter (a chart) kept as the engine's items, so that the engine's PDF,
// the preview and the printer draw it as they draw a report's page: its words are texts of
// their fonts and its shapes filled paths.
namespace ReportDrawing {
// `draw` paints the page area of `layout`, whose rect it is given in the painter's units.
ReportPage record(const QPageLayout &layout,
                  const std::function<void(QPainter &, const QRectF &)> &draw);
} // namespace ReportDrawing
