#pragma once
// Units of the diagram: callers speak twips (1440 per inch), the scene draws in pixels at
// 100 % zoom. This is the one place that converts between them.

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace DiagramUnits {

constexpr double TwipsPerPixel = 15.0;

constexpr double toPixels(double twips) { return twips / TwipsPerPixel; }
constexpr double toTwips(double pixels) { return pixels * TwipsPerPixel; }

inline QPointF toPixels(const QPointF& p) { return {toPixels(p.x()), toPixels(p.y())}; }
inline QPointF toTwips(const QPointF& p) { return {toTwips(p.x()), toTwips(p.y())}; }
inline QSizeF toPixels(const QSizeF& s) { return {toPixels(s.width()), toPixels(s.height())}; }
inline QSizeF toTwips(const QSizeF& s) { return {toTwips(s.width()), toTwips(s.height())}; }
inline QRectF toPixels(const QRectF& r) { return {toPixels(r.topLeft()), toPixels(r.size())}; }
inline QRectF toTwips(const QRectF& r) { return {toTwips(r.topLeft()), toTwips(r.size())}; }

}  // namespace DiagramUnits
