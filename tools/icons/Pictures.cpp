// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace {

// One palette for every picture: a base colour per meaning, drawn light at the top and outlined
// in a darker shade.
const QColor kInk(0x26, 0x32, 0x38);
const QColor kGreen(0x2e, 0x9d, 0x4a);
const QColor kRed(0xd6, 0x32, 0x2f);
const QColor kBlue(0x1f, 0x6f, 0xc5);
const QColor kAmber(0xf2, 0xb1, 0x34);
const QColor kSlate(0x50, 0x63, 0x6e);
const QColor kNavy(0x12, 0x2f, 0x57);

// The gradient runs over the path's own bounding box, so each shape is lit top to bottom whatever
// its position; an `outline` of 0 or less leaves it without a pen.
void Fill(QPainter& p, const QPainterPath& path, const QColor& base, qreal outline = 1.0) {
    const QRectF box = path.boundingRect();
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0.0, base.lighter(140));
    gradient.setColorAt(1.0, base);
    p.setBrush(gradient);
    p.setPen(outline > 0
                 ? QPen(base.darker(150), outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
                 : QPen(Qt::NoPen));
    p.drawPath(path);
}

// `closeSubpath` joins the last point back to the first, so the outline is drawn on every side.
QPainterPath Polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    return path;
}

QPainterPath Rounded(const QRectF& rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

void Cable(QPainter& p, QPointF from, QPointF to) {
    p.setPen(QPen(kInk, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
}

// A plug (left) and a socket (right); `gap` pulls them apart and shows the plug's pins.
void PlugAndSocket(QPainter& p, const QColor& colour, qreal gap) {
    // With gap 0 the plug spans x 3..9 and the socket starts at 9, so they touch. With gap 5 the
    // plug moves to 0.5..6.5 and the socket to 11.5.
    const qreal plugX = 3 - gap / 2;
    const qreal socketX = 9 + gap / 2;
    // At gap 5 the left cable runs from 0.5 to 0.5 and has no length; the right cable always runs
    // from the socket's right edge to 21.5.
    Cable(p, {0.5, 11}, {plugX, 11});
    Cable(p, {socketX + 7, 11}, {21.5, 11});
    p.setPen(Qt::NoPen);
    p.setBrush(kInk.lighter(160));
    // The pins are painted before the plug and socket bodies. At gap 0 they span x 8..12 and are
    // covered completely. At gap 5 they span 5.5..9.5, and the part from 6.5 to 9.5 shows in the
    // gap.
    p.drawRoundedRect(QRectF(plugX + 5, 7.6, 4, 2), 0.6, 0.6);
    p.drawRoundedRect(QRectF(plugX + 5, 12.4, 4, 2), 0.6, 0.6);
    Fill(p, Rounded({plugX, 6, 6, 10}, 1.5), colour);
    Fill(p, Rounded({socketX, 4.5, 7, 13}, 2), colour);
    // Grip lines on the plug.
    p.setPen(QPen(colour.darker(140), 0.8));
    p.drawLine(QPointF(plugX + 2, 8), QPointF(plugX + 2, 14));
    p.drawLine(QPointF(plugX + 3.8, 8), QPointF(plugX + 3.8, 14));
}

void DrawConnect(QPainter& p) {
    PlugAndSocket(p, kGreen, 0);
}

void DrawDisconnect(QPainter& p) {
    PlugAndSocket(p, kRed, 5);
}

void DrawOpenFile(QPainter& p) {
    QPainterPath back;
    back.moveTo(2.5, 17.5);
    back.lineTo(2.5, 5);
    back.lineTo(8, 5);
    back.lineTo(9.5, 6.5);
    back.lineTo(17.5, 6.5);
    back.lineTo(17.5, 9.5);
    back.lineTo(6, 9.5);
    back.closeSubpath();
    // The folder's back is drawn first and its front flap last, with the sheet between them. The
    // flap's top at y 9.5 hides the lower two units of the sheet, which runs from 3.5 to 11.5.
    Fill(p, back, kAmber.darker(115));
    // A sheet showing out of the folder.
    p.setPen(QPen(kSlate, 0.8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 3.5, 10, 8));
    Fill(p, Polygon({{2.5, 17.5}, {6, 9.5}, {20.5, 9.5}, {17, 17.5}}), kAmber);
}

void DrawPlay(QPainter& p) {
    Fill(p, Polygon({{6.5, 3.5}, {18.5, 11}, {6.5, 18.5}}), kGreen);
}

void DrawStop(QPainter& p) {
    Fill(p, Rounded({5, 5, 12, 12}, 1.8), kSlate);
}

void DrawRecord(QPainter& p) {
    QPainterPath dot;
    dot.addEllipse(QPointF(11, 11), 6.5, 6.5);
    Fill(p, dot, kRed);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 110));
    // A translucent white oval up and to the left of the centre reads as a highlight on the dot.
    p.drawEllipse(QPointF(9, 8.8), 2.2, 1.6);
}

// A bar and a triangle pointing at it: the first sample (left) or the last (right).
void DrawEnd(QPainter& p, bool last) {
    // The state is saved because the mirror transform must not leak into later drawing on the same
    // painter.
    p.save();
    if (last) {
        // x maps to 22 - x across the 22-unit toolbar canvas, so the bar at 3.5..6.5 lands at
        // 15.5..18.5 and the triangle points right.
        p.translate(22, 0);
        p.scale(-1, 1);
    }
    Fill(p, Rounded({3.5, 4.5, 3, 13}, 0.8), kBlue);
    Fill(p, Polygon({{18.5, 4.5}, {8, 11}, {18.5, 17.5}}), kBlue);
    p.restore();
}

void DrawFirst(QPainter& p) {
    DrawEnd(p, false);
}

void DrawLast(QPainter& p) {
    DrawEnd(p, true);
}

// Readout buttons: a plain rounded key.
void DrawButtonFace(QPainter& p) {
    // The half-unit inset puts the 1-unit outline on pixel centres at scale 1 on the 32×30 canvas.
    const QRectF key(1.5, 1.5, 29, 27);
    QLinearGradient body(key.topLeft(), key.bottomLeft());
    body.setColorAt(0.0, QColor(0xf4, 0xf6, 0xf8));
    body.setColorAt(1.0, QColor(0xb8, 0xc2, 0xca));
    p.setBrush(body);
    p.setPen(QPen(kSlate, 1.0));
    p.drawRoundedRect(key, 4, 4);
    // A shallow dish in the middle, lit from above.
    const QRectF dish = key.adjusted(6, 6, -6, -6);
    QLinearGradient hollow(dish.topLeft(), dish.bottomLeft());
    hollow.setColorAt(0.0, QColor(0xa9, 0xb4, 0xbd));
    hollow.setColorAt(1.0, QColor(0xee, 0xf1, 0xf4));
    p.setBrush(hollow);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(dish, 3, 3);
}

// Chart half toggle: arrows pointing the way the window will change.
void DrawChevrons(QPainter& p, bool outward) {
    p.save();
    if (!outward) {
        // When not `outward`, x maps to 16 - x on the 16-unit canvas, so the chevrons point left
        // instead of right.
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    p.setPen(QPen(kBlue.darker(120), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The two chevrons start at x 3 and 8.5, so their tips sit at 8 and 13.5.
    for (const qreal x : {3.0, 8.5}) {
        QPainterPath chevron;
        chevron.moveTo(x, 3);
        chevron.lineTo(x + 5, 8);
        chevron.lineTo(x, 13);
        p.drawPath(chevron);
    }
    p.restore();
}

void DrawChartHidden(QPainter& p) {
    DrawChevrons(p, true);
}

void DrawChartShown(QPainter& p) {
    DrawChevrons(p, false);
}

// The program's icon on a 256-unit canvas: a meter dial with its needle in the green.
void DrawAppIcon(QPainter& p) {
    const QRectF tile(8, 8, 240, 240);
    QLinearGradient back(tile.topLeft(), tile.bottomLeft());
    back.setColorAt(0.0, kBlue);
    back.setColorAt(1.0, kNavy);
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(tile, 48, 48);

    const QPointF hub(128, 174);
    const qreal radius = 96;
    const QRectF arcBox(hub.x() - radius, hub.y() - radius, 2 * radius, 2 * radius);
    // Qt's drawArc takes angles in sixteenths of a degree, hence the × 16. The 28-unit pen centred
    // on radius 96 covers radii 82..110.
    const auto arc = [&](const QColor& colour, qreal fromDeg, qreal spanDeg) {
        p.setPen(QPen(colour, 28, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(arcBox, static_cast<int>(fromDeg * 16), static_cast<int>(spanDeg * 16));
    };
    // Angles count counter-clockwise from three o'clock; the scale runs from 170 to 10 degrees.
    arc(QColor(0xe8, 0xee, 0xf3), 50, 120);
    // The three segments meet end to end: 10..30 red, 30..50 amber and 50..170 pale.
    arc(kAmber, 30, 20);
    arc(kRed, 10, 20);

    // y is subtracted because screen y grows downward; for example, at(90, 72) is (128, 102),
    // straight above the hub.
    const auto at = [&](qreal deg, qreal r) {
        const qreal rad = deg * std::numbers::pi / 180;
        return QPointF(hub.x() + r * std::cos(rad), hub.y() - r * std::sin(rad));
    };
    // Ticks inside the scale.
    p.setPen(QPen(QColor(0xe8, 0xee, 0xf3, 170), 6, Qt::SolidLine, Qt::RoundCap));
    // The loop steps 170, 138, 106, 74, 42 and 10, giving six ticks with both ends of the scale
    // included. Their radii 66..74 lie inside the arc's inner edge at 82.
    for (int deg = 170; deg >= 10; deg -= 32) {
        p.drawLine(at(deg, 66), at(deg, 74));
    }
    p.setPen(QPen(QColor(0xff, 0x8a, 0x3d), 14, Qt::SolidLine, Qt::RoundCap));
    // The needle at 62° lies in the pale segment, 12° beyond the start of the amber. The hub disc
    // drawn next covers its base.
    p.drawLine(hub, at(62, 72));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe8, 0xee, 0xf3));
    p.drawEllipse(hub, 20, 20);
}

// About box banner: the icon on the left and a trend over a faint grid on a dark blue sweep.
void DrawBanner(QPainter& p) {
    const QRectF all(0, 0, 522, 60);
    QLinearGradient sweep(all.topLeft(), all.topRight());
    sweep.setColorAt(0.0, kNavy);
    sweep.setColorAt(1.0, kBlue);
    p.fillRect(all, sweep);

    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    // The +0.5 puts each 1-pixel line on a pixel centre, so it stays one sharp pixel wide.
    // Vertical lines fall at x 90, 114, and so on; horizontal lines at y 6, 18, 30, 42 and 54.
    for (int x = 90; x < 522; x += 24) {
        p.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, 60));
    }
    for (int y = 6; y < 60; y += 12) {
        p.drawLine(QPointF(80, y + 0.5), QPointF(522, y + 0.5));
    }

    // A forward power trace that settles, and its much lower reflected one.
    QPainterPath forward;
    QPainterPath reflected;
    for (int x = 80; x <= 522; x += 2) {
        // t runs from 0 at x 80 to 1 at x 522. The step of 2 hits 522 exactly because 442 is even.
        const qreal t = (x - 80) / 442.0;
        const qreal settle = 1 - std::exp(-5 * t);
        const qreal ripple = 2.5 * std::sin(t * 40) * std::exp(-2 * t);
        // At t 0 the forward trace sits at y 50, and by t 1 settle is about 0.993, putting it near
        // y 16. The reflected trace moves only from 52 to about 45, with a third of the ripple.
        const QPointF f(x, 50 - 34 * settle + ripple);
        const QPointF r(x, 52 - 7 * settle + ripple / 3);
        if (x == 80) {
            forward.moveTo(f);
            reflected.moveTo(r);
        } else {
            forward.lineTo(f);
            reflected.lineTo(r);
        }
    }
    // A glow under the forward trace.
    QPainterPath under = forward;
    under.lineTo(522, 60);
    under.lineTo(80, 60);
    under.closeSubpath();
    QLinearGradient glow(0, 10, 0, 60);
    glow.setColorAt(0.0, QColor(0x7c, 0xe0, 0x8f, 90));
    glow.setColorAt(1.0, QColor(0x7c, 0xe0, 0x8f, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawPath(under);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x7c, 0xe0, 0x8f), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(forward);
    p.setPen(QPen(QColor(0xff, 0xb0, 0x5c), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(reflected);

    p.save();
    p.translate(12, 6);
    // At 48/256 the 256-unit icon becomes 48 pixels at (12, 6), ending at y 54 within the 60-pixel
    // banner.
    p.scale(48.0 / 256, 48.0 / 256);
    DrawAppIcon(p);
    p.restore();
}

Picture AppIcon(int size) {
    return {
        QStringLiteral("icons/vovaze-%1.png").arg(size), {size, size}, {1}, [size](QPainter& p) {
            // The canvas is scaled so that the 256-unit drawing fills `size` pixels; for size 16
            // the factor is 0.0625. The icons are drawn at scale 1 only.
            p.scale(size / 256.0, size / 256.0);
            DrawAppIcon(p);
        }};
}

}  // namespace

const std::vector<Picture>& AllPictures() {
    // The list is built once, on the first call, and the same vector is returned thereafter. It
    // holds 12 listed pictures followed by 7 icon sizes, 19 in all.
    static const std::vector<Picture> pictures = [] {
        const QSize tool(22, 22);
        std::vector<Picture> list{
            {QStringLiteral("toolbar/connect.png"), tool, {1, 2}, DrawConnect},
            {QStringLiteral("toolbar/disconnect.png"), tool, {1, 2}, DrawDisconnect},
            {QStringLiteral("toolbar/open.png"), tool, {1, 2}, DrawOpenFile},
            {QStringLiteral("toolbar/first.png"), tool, {1, 2}, DrawFirst},
            {QStringLiteral("toolbar/play.png"), tool, {1, 2}, DrawPlay},
            {QStringLiteral("toolbar/stop.png"), tool, {1, 2}, DrawStop},
            {QStringLiteral("toolbar/record.png"), tool, {1, 2}, DrawRecord},
            {QStringLiteral("toolbar/last.png"), tool, {1, 2}, DrawLast},
            {QStringLiteral("bitmaps/button.png"), {32, 30}, {1, 2}, DrawButtonFace},
            {QStringLiteral("bitmaps/chart-hidden.png"), {16, 16}, {1, 2}, DrawChartHidden},
            {QStringLiteral("bitmaps/chart-shown.png"), {16, 16}, {1, 2}, DrawChartShown},
            {QStringLiteral("bitmaps/about.png"), {522, 60}, {1}, DrawBanner},
        };
        for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
            list.push_back(AppIcon(size));
        }
        return list;
    }();
    return pictures;
}

QImage Render(const Picture& picture, int scale) {
    // The pixel size is the unit size times `scale`; for example, a 22×22 toolbar picture at scale
    // 2 becomes 44×44. The painter's matching scale lets each draw function work in units.
    QImage image(picture.size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    picture.draw(painter);
    // Painting is ended before the image is converted and returned.
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QString PathAtScale(const QString& path, int scale) {
    if (scale == 1) {
        return path;
    }
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return path.left(dot) + QStringLiteral("@%1x").arg(scale) + path.mid(dot);
}
