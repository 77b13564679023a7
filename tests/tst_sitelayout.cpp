// The layout of the site picture: the shapes of sending as rows of a grid; for every shape, up
// to 40 devices, no box on another, every arrow from its sender's box to its receiver's box in
// horizontal and vertical lines without crossing any box, and every label beside its arrow's
// end, off the boxes and off the other labels; a sender with many receivers feeding them
// through one bus.
#include "SiteLayout.h"

#include <QTest>

#include <algorithm>
#include <cmath>

using namespace zarvik;

namespace {

using Edges = QList<std::pair<int, int>>;
using Cells = QList<QPoint>;

const QSizeF kLabel(90, 15);

// The edges listed in `labelled` carry a label of kLabel's size.
QList<LayoutEdge> layoutEdges(const Edges &edges, const QList<int> &labelled = {})
{
    QList<LayoutEdge> result;
    for (int i = 0; i < edges.size(); ++i)
        result << LayoutEdge{edges.at(i).first, edges.at(i).second,
                             labelled.contains(i) ? kLabel : QSizeF()};
    return result;
}

// Every k-th of n edges, from the first.
QList<int> every(int k, int n)
{
    QList<int> picked;
    for (int i = 0; i < n; i += k)
        picked << i;
    return picked;
}

// Each box as (column, row): the rank of its left edge among all left edges and of its top
// among all tops.
Cells gridOf(const QList<QRectF> &boxes)
{
    QList<qreal> xs, ys;
    for (const QRectF &b : boxes) {
        xs << std::round(b.left());
        ys << std::round(b.top());
    }
    const auto rank = [](QList<qreal> values, qreal v) {
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        return int(values.indexOf(v));
    };
    Cells cells;
    for (const QRectF &b : boxes)
        cells << QPoint(rank(xs, std::round(b.left())), rank(ys, std::round(b.top())));
    return cells;
}

bool axisParallel(QPointF a, QPointF b)
{
    return std::abs(a.x() - b.x()) < 1e-6 || std::abs(a.y() - b.y()) < 1e-6;
}

bool onSide(QPointF p, const QRectF &box)
{
    const bool atSide = std::abs(p.x() - box.left()) < 0.01 || std::abs(p.x() - box.right()) < 0.01;
    return atSide && p.y() > box.top() && p.y() < box.bottom();
}

// Sent through every box; the first box whose inside a segment enters, or -1.
int boxCrossed(QPointF a, QPointF b, const QList<QRectF> &boxes)
{
    const qreal length = std::hypot(b.x() - a.x(), b.y() - a.y());
    const int steps = std::max(1, int(length));
    for (int s = 0; s <= steps; ++s) {
        const QPointF p = a + (b - a) * (qreal(s) / steps);
        for (int i = 0; i < boxes.size(); ++i) {
            if (boxes.at(i).adjusted(0.5, 0.5, -0.5, -0.5).contains(p))
                return i;
        }
    }
    return -1;
}

// Where a horizontal segment of one arrow passes through a vertical one of another, away from
// the ends of both: the crossings among all arrows.
int crossings(const QList<QList<QPointF>> &arrows)
{
    struct Piece
    {
        QLineF line;
        qsizetype arrow;
    };
    QList<Piece> horizontal, vertical;
    for (qsizetype a = 0; a < arrows.size(); ++a) {
        for (qsizetype k = 0; k + 1 < arrows.at(a).size(); ++k) {
            const QLineF line(arrows.at(a).at(k), arrows.at(a).at(k + 1));
            (std::abs(line.dy()) < 1e-6 ? horizontal : vertical) << Piece{line, a};
        }
    }
    const auto inside = [](qreal v, qreal a, qreal b) {
        return v > std::min(a, b) + 0.5 && v < std::max(a, b) - 0.5;
    };
    int found = 0;
    for (const Piece &h : horizontal) {
        for (const Piece &v : vertical) {
            if (h.arrow != v.arrow && inside(v.line.x1(), h.line.x1(), h.line.x2()) &&
                inside(h.line.y1(), v.line.y1(), v.line.y2()))
                ++found;
        }
    }
    return found;
}

// Edges of a pseudo-random site: every device sends to one other, some supervise a third.
Edges tangled(int count)
{
    Edges edges;
    unsigned seed = 12345;
    const auto next = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % unsigned(below));
    };
    for (int i = 0; i < count; ++i) {
        const int to = (i + 1 + next(count - 1)) % count;
        edges << std::pair{i, to};
        if (next(3) == 0)
            edges << std::pair{(i + 1 + next(count - 1)) % count, i};
    }
    return edges;
}

// Device 0 sends to devices 1 .. count; with `supervised` each of them also supervises it, an
// arrow of its own beside the sending one.
Edges star(int count, bool supervised = false)
{
    Edges edges;
    for (int i = 1; i <= count; ++i) {
        edges << std::pair{0, i};
        if (supervised)
            edges << std::pair{0, i};
    }
    return edges;
}

// Devices 1 .. count all send to device 0.
Edges gathering(int count)
{
    Edges edges;
    for (int i = 1; i <= count; ++i)
        edges << std::pair{i, 0};
    return edges;
}

Edges chain(int count)
{
    Edges edges;
    for (int i = 0; i + 1 < count; ++i)
        edges << std::pair{i, i + 1};
    return edges;
}

} // namespace

class TestSiteLayout : public QObject
{
    Q_OBJECT
private slots:
    void shapes_data();
    void shapes();
    void boxesApartArrowsOnTheirBoxes_data();
    void boxesApartArrowsOnTheirBoxes();
    void twoWaysAreTwoArrows();
    void busFeedsTheGrid_data();
    void busFeedsTheGrid();
    void fanArrowsDoNotCross_data();
    void fanArrowsDoNotCross();
};

void TestSiteLayout::shapes_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<Edges>("edges");
    QTest::addColumn<Cells>("grid");

    QTest::newRow("one device") << 1 << Edges{} << Cells{{0, 0}};
    QTest::newRow("pair, one way") << 2 << Edges{{0, 1}} << Cells{{0, 0}, {1, 0}};
    QTest::newRow("pair, both ways") << 2 << Edges{{0, 1}, {1, 0}} << Cells{{0, 0}, {1, 0}};
    QTest::newRow("receiver listed first") << 2 << Edges{{1, 0}} << Cells{{1, 0}, {0, 0}};
    QTest::newRow("chain of four") << 4 << chain(4) << Cells{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    QTest::newRow("broadcast to three")
        << 4 << Edges{{0, 1}, {0, 2}, {0, 3}} << Cells{{0, 1}, {1, 0}, {1, 1}, {1, 2}};
    QTest::newRow("broadcast to two, receivers supervising")
        << 3 << Edges{{0, 1}, {0, 2}, {0, 1}, {0, 2}} << Cells{{0, 1}, {1, 0}, {1, 2}};
    QTest::newRow("cycle of three")
        << 3 << Edges{{0, 1}, {1, 2}, {2, 0}} << Cells{{0, 0}, {1, 0}, {2, 0}};
    QTest::newRow("chain of eight wraps into two rows")
        << 8 << chain(8) << Cells{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}};
    QTest::newRow("two separate pairs")
        << 4 << Edges{{0, 1}, {2, 3}} << Cells{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    QTest::newRow("five receivers stay in one column")
        << 6 << star(5) << Cells{{0, 2}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}};
    // A grid of columns about twice as long as wide, filled column by column; the sender in
    // the middle of the first column (between two rows where that column is even).
    QTest::newRow("six receivers in two columns")
        << 7 << star(6) << Cells{{0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
    QTest::newRow("twelve receivers in three columns")
        << 13 << star(12) << Cells{{0, 2}, {1, 0}, {1, 1}, {1, 3}, {1, 4}, {2, 0}, {2, 1},
                                   {2, 3}, {2, 4}, {3, 0}, {3, 1}, {3, 3}, {3, 4}};
    QTest::newRow("eight senders to one, in two columns before it")
        << 9 << gathering(8)
        << Cells{{2, 2}, {1, 0}, {1, 1}, {1, 3}, {1, 4}, {0, 0}, {0, 1}, {0, 3}, {0, 4}};
}

void TestSiteLayout::shapes()
{
    QFETCH(int, count);
    QFETCH(Edges, edges);
    QFETCH(Cells, grid);
    QCOMPARE(gridOf(layoutSite(count, layoutEdges(edges)).boxes), grid);
}

void TestSiteLayout::boxesApartArrowsOnTheirBoxes_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<Edges>("edges");
    QTest::addColumn<QList<int>>("labelled"); // edges with a label

    QTest::newRow("pair, both ways") << 2 << Edges{{0, 1}, {1, 0}} << QList<int>{0, 1};
    QTest::newRow("broadcast to three")
        << 4 << Edges{{0, 1}, {0, 2}, {0, 3}, {1, 0}} << QList<int>{1, 3};
    QTest::newRow("cycle of three") << 3 << Edges{{0, 1}, {1, 2}, {2, 0}} << QList<int>{2};
    QTest::newRow("cycle of five, chords")
        << 5 << Edges{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {0, 3}, {4, 1}, {2, 0}}
        << QList<int>{0, 4, 5, 7};
    QTest::newRow("skip over a device") << 3 << Edges{{0, 1}, {1, 2}, {0, 2}} << QList<int>{2};
    QTest::newRow("chain of 30") << 30 << chain(30) << every(7, 29);
    QTest::newRow("chain of 30, closed") << 30 << (chain(30) << std::pair{29, 0}) << QList<int>{29};
    QTest::newRow("broadcast to 29, answering") << 30 << [] {
        Edges e;
        for (int i = 1; i < 30; ++i)
            e << std::pair{0, i} << std::pair{i, 0};
        return e;
    }() << every(5, 58);
    QTest::newRow("star of 6") << 7 << star(6) << QList<int>{};
    QTest::newRow("star of 12") << 13 << star(12) << QList<int>{2, 7};
    QTest::newRow("star of 40") << 41 << star(40) << every(3, 40);
    QTest::newRow("broadcast to 12, supervised") << 13 << star(12, true) << every(4, 24);
    QTest::newRow("eight senders to one") << 9 << gathering(8) << every(1, 8);
    QTest::newRow("30 tangled") << 30 << tangled(30) << every(4, int(tangled(30).size()));
    QTest::newRow("30 apart") << 30 << Edges{} << QList<int>{};
}

void TestSiteLayout::boxesApartArrowsOnTheirBoxes()
{
    QFETCH(int, count);
    QFETCH(Edges, edges);
    QFETCH(QList<int>, labelled);
    const SiteLayout layout = layoutSite(count, layoutEdges(edges, labelled));
    QCOMPARE(layout.boxes.size(), count);
    QCOMPARE(layout.arrows.size(), edges.size());
    QCOMPARE(layout.arrowBus.size(), edges.size());
    QCOMPARE(layout.labels.size(), edges.size());
    const QRectF whole(QPointF(0, 0), layout.size);

    for (int i = 0; i < count; ++i) {
        const QRectF box = layout.boxes.at(i);
        QCOMPARE(box.size(), QSizeF(176, 100));
        QVERIFY(whole.contains(box));
        for (int j = i + 1; j < count; ++j)
            QVERIFY2(!box.adjusted(-10, -10, 10, 10).intersects(layout.boxes.at(j)),
                     qPrintable(QStringLiteral("boxes %1 and %2").arg(i).arg(j)));
    }
    for (int a = 0; a < edges.size(); ++a) {
        const QList<QPointF> &points = layout.arrows.at(a);
        const QString which =
            QStringLiteral("arrow %1 -> %2").arg(edges.at(a).first).arg(edges.at(a).second);
        QVERIFY2(points.size() >= 2, qPrintable(which));
        QVERIFY2(onSide(points.first(), layout.boxes.at(edges.at(a).first)), qPrintable(which));
        QVERIFY2(onSide(points.last(), layout.boxes.at(edges.at(a).second)), qPrintable(which));
        for (qsizetype k = 0; k + 1 < points.size(); ++k) {
            QVERIFY2(whole.contains(points.at(k + 1)), qPrintable(which));
            QVERIFY2(axisParallel(points.at(k), points.at(k + 1)), qPrintable(which));
            const int crossed = boxCrossed(points.at(k), points.at(k + 1), layout.boxes);
            QVERIFY2(crossed < 0,
                     qPrintable(which + QStringLiteral(" crosses box %1").arg(crossed)));
        }
        // The head needs a straight end of its own length outside the receiver.
        const QPointF last = points.last() - points.at(points.size() - 2);
        QVERIFY2(std::abs(last.y()) < 1e-6 && std::abs(last.x()) >= 12, qPrintable(which));

        // A label stands just above the end segment it belongs to (at the sender on a
        // collecting bus), within that segment's length.
        const QRectF label = layout.labels.at(a);
        QCOMPARE(label.isNull(), !labelled.contains(a));
        if (label.isNull())
            continue;
        QCOMPARE(label.size(), kLabel);
        const int bus = layout.arrowBus.at(a);
        const bool atStart = bus >= 0 && !layout.buses.at(bus).feeds;
        const QLineF end = atStart ? QLineF(points.at(0), points.at(1))
                                   : QLineF(points.at(points.size() - 2), points.last());
        QVERIFY2(std::abs(end.dy()) < 1e-6, qPrintable(which));
        QVERIFY2(label.bottom() < end.y1() && label.bottom() > end.y1() - 4, qPrintable(which));
        QVERIFY2(label.left() > std::min(end.x1(), end.x2()) &&
                     label.right() < std::max(end.x1(), end.x2()),
                 qPrintable(which));
        QVERIFY2(whole.contains(label), qPrintable(which));
        for (int i = 0; i < count; ++i)
            QVERIFY2(!label.intersects(layout.boxes.at(i)),
                     qPrintable(which + QStringLiteral(": label on box %1").arg(i)));
        for (int b = 0; b < a; ++b)
            QVERIFY2(!label.intersects(layout.labels.at(b)),
                     qPrintable(which + QStringLiteral(": label on label %1").arg(b)));
    }
    for (const LayoutBus &bus : layout.buses) {
        for (const QLineF &line : bus.lines) {
            QVERIFY(axisParallel(line.p1(), line.p2()));
            QVERIFY(whole.contains(line.p1()) && whole.contains(line.p2()));
            QCOMPARE(boxCrossed(line.p1(), line.p2(), layout.boxes), -1);
        }
    }
}

// Sending both ways between two devices gives two arrows that do not lie on each other.
void TestSiteLayout::twoWaysAreTwoArrows()
{
    const SiteLayout layout = layoutSite(2, layoutEdges({{0, 1}, {1, 0}}));
    const QRectF left = layout.boxes.at(0);
    const QRectF right = layout.boxes.at(1);
    QCOMPARE(layout.arrows.at(0), (QList<QPointF>{{left.right(), left.top() + 100.0 / 3},
                                                  {right.left(), right.top() + 100.0 / 3}}));
    QCOMPARE(layout.arrows.at(1), (QList<QPointF>{{right.left(), right.top() + 200.0 / 3},
                                                  {left.right(), left.top() + 200.0 / 3}}));
}

// A star of more receivers than five: every arrow leaves the sender at one point along one
// bus: a trunk down the gap beside the sender and along the channel above the grid, a line
// down each further column of receivers; each arrow's own part is a short branch into its
// receiver's side.
void TestSiteLayout::busFeedsTheGrid_data()
{
    QTest::addColumn<int>("receivers");
    QTest::addColumn<int>("columns");

    QTest::newRow("6") << 6 << 2;
    QTest::newRow("12") << 12 << 3;
    QTest::newRow("40") << 40 << 5;
}

void TestSiteLayout::busFeedsTheGrid()
{
    QFETCH(int, receivers);
    QFETCH(int, columns);
    const SiteLayout layout = layoutSite(receivers + 1, layoutEdges(star(receivers)));
    QCOMPARE(layout.buses.size(), 1);
    QVERIFY(layout.buses.first().feeds);
    // From the sender into the gap, down that gap, along the channel, down each further column.
    QCOMPARE(layout.buses.first().lines.size(), 2 + columns);
    QList<qreal> receiverColumns;
    for (int a = 0; a < receivers; ++a) {
        const QList<QPointF> &points = layout.arrows.at(a);
        QCOMPARE(layout.arrowBus.at(a), 0);
        QCOMPARE(points.first(), layout.arrows.first().first());
        const QRectF receiver = layout.boxes.at(a + 1);
        if (!receiverColumns.contains(receiver.left()))
            receiverColumns << receiver.left();
        // The branch: from the bus line level into the receiver's middle, no longer than the
        // gap before it.
        const QLineF branch(points.at(points.size() - 2), points.last());
        QCOMPARE(branch.y1(), receiver.center().y());
        QCOMPARE(branch.y2(), receiver.center().y());
        QVERIFY(branch.length() < 72);
    }
    QCOMPARE(receiverColumns.size(), columns);
}

// One sender's arrows to its receivers, and many senders' arrows into one, never cross one
// another, each on its own track or along a bus.
void TestSiteLayout::fanArrowsDoNotCross_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<Edges>("edges");

    QTest::newRow("three receivers") << 4 << star(3);
    QTest::newRow("five receivers") << 6 << star(5);
    QTest::newRow("five receivers, supervised") << 6 << star(5, true);
    QTest::newRow("five senders to one") << 6 << gathering(5);
    QTest::newRow("twelve receivers") << 13 << star(12);
    QTest::newRow("40 receivers, supervised") << 41 << star(40, true);
    QTest::newRow("eight senders to one") << 9 << gathering(8);
}

void TestSiteLayout::fanArrowsDoNotCross()
{
    QFETCH(int, count);
    QFETCH(Edges, edges);
    QCOMPARE(crossings(layoutSite(count, layoutEdges(edges)).arrows), 0);
}

QTEST_GUILESS_MAIN(TestSiteLayout)
#include "tst_sitelayout.moc"
