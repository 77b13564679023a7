// The layout of the site picture: the shapes of sending as rows of a grid, and for every row,
// up to 30 devices, no box on another and every arrow from its sender's box to its
// receiver's box without crossing any box.
#include "SiteLayout.h"

#include <QTest>

#include <algorithm>
#include <cmath>

using namespace zarvik;

namespace {

using Edges = QList<std::pair<int, int>>;
using Cells = QList<QPoint>;

QList<LayoutEdge> layoutEdges(const Edges &edges)
{
    QList<LayoutEdge> result;
    for (const auto &[from, to] : edges)
        result << LayoutEdge{from, to};
    return result;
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

    QTest::newRow("pair, both ways") << 2 << Edges{{0, 1}, {1, 0}};
    QTest::newRow("broadcast to three") << 4 << Edges{{0, 1}, {0, 2}, {0, 3}, {1, 0}};
    QTest::newRow("cycle of three") << 3 << Edges{{0, 1}, {1, 2}, {2, 0}};
    QTest::newRow("cycle of five, chords")
        << 5 << Edges{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {0, 3}, {4, 1}, {2, 0}};
    QTest::newRow("skip over a device") << 3 << Edges{{0, 1}, {1, 2}, {0, 2}};
    QTest::newRow("chain of 30") << 30 << chain(30);
    QTest::newRow("chain of 30, closed") << 30 << (chain(30) << std::pair{29, 0});
    QTest::newRow("broadcast to 29") << 30 << [] {
        Edges e;
        for (int i = 1; i < 30; ++i)
            e << std::pair{0, i} << std::pair{i, 0};
        return e;
    }();
    QTest::newRow("30 tangled") << 30 << tangled(30);
    QTest::newRow("30 apart") << 30 << Edges{};
}

void TestSiteLayout::boxesApartArrowsOnTheirBoxes()
{
    QFETCH(int, count);
    QFETCH(Edges, edges);
    const SiteLayout layout = layoutSite(count, layoutEdges(edges));
    QCOMPARE(layout.boxes.size(), count);
    QCOMPARE(layout.arrows.size(), edges.size());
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
            const int crossed = boxCrossed(points.at(k), points.at(k + 1), layout.boxes);
            QVERIFY2(crossed < 0,
                     qPrintable(which + QStringLiteral(" crosses box %1").arg(crossed)));
        }
        // The head needs a straight end of its own length outside the receiver.
        const QPointF last = points.last() - points.at(points.size() - 2);
        QVERIFY2(std::hypot(last.x(), last.y()) >= 12, qPrintable(which));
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

QTEST_GUILESS_MAIN(TestSiteLayout)
#include "tst_sitelayout.moc"
