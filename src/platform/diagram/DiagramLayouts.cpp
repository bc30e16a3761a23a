/*
 * Arranges the nodes of a diagram as a tree, in layers or by simulated forces. Each layout builds
 * a Graph, which numbers the movable nodes and the links between them, then fills topLeft with
 * positions relative to a corner at (0,0), and last calls apply, the one step that changes the
 * diagram. The tree layout refuses unsuitable graphs by throwing before apply, so a refused
 * diagram keeps its positions and bend points. Sizes are read from the nodes and stay as they are;
 * all distances are in twips.
 */
#include "platform/diagram/DiagramLayouts.h"

#include "platform/LanguageCatalog.h"
#include "platform/cCustomize.h"
#include "platform/diagram/DiagramControl.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace {

constexpr double GapX = 360;    // twips between neighbours in a row
constexpr double GapY = 600;    // twips between rows
constexpr double Spread = 240;  // least room between nodes of the symmetric layout

// The refusal text in the current language; the English text when the language file has none.
QString layoutText(const char* key, const char* english) {
    // The text stays empty when the language is not there, the catalog does not open or it has no
    // such entry; all of these lead to the English text.
    QString text;
    quietStep([&] {
        cCustomize settings;
        const QString language = settings.GetCurrentLanguage();
        QString folder = settings.GetLanguagesFolder();
        if (!settings.ExistLanguage(language, folder)) return;
        LanguageCatalog catalog;
        if (catalog.Open(language, folder)) text = catalog.GetText(QStringLiteral("Layout"), QString::fromLatin1(key));
    });
    return text.isEmpty() ? QString::fromUtf8(english) : text;
}

// These nodes get no index in Graph, so the layouts neither move them nor see their links, whose
// bend points stay as well.
bool staysPut(const DiagramNode* node) {
    const QString tag = node->Tag();
    return node->Hidden() || tag == QLatin1String("TitleEntity") || tag == QLatin1String("Organizational_Frame") ||
           tag == QLatin1String("Note");
}

// The nodes to arrange and the links between them, by index.
struct Graph {
    // Indexes into nodes are used throughout. out and in keep one entry per link, so parallel
    // links appear twice and a link from a node to itself appears in both lists of that node.
    QList<DiagramNode*> nodes;
    std::vector<std::vector<int>> out;
    std::vector<std::vector<int>> in;
    QList<DiagramLink*> links;
    std::vector<QPointF> topLeft;  // the new positions, relative to the block's corner

    explicit Graph(DiagramControl& diagram) {
        QHash<DiagramNode*, int> index;
        for (DiagramNode* n : diagram.Nodes())
            if (!staysPut(n)) {
                index.insert(n, int(nodes.size()));
                nodes.append(n);
            }
        out.resize(nodes.size());
        in.resize(nodes.size());
        topLeft.resize(nodes.size());
        for (DiagramLink* l : diagram.allLinks()) {
            const auto a = index.constFind(l->Org());
            const auto b = index.constFind(l->Dst());
            // A link with an end that is not arranged is left out entirely.
            if (a == index.cend() || b == index.cend()) continue;
            links.append(l);
            out[*a].push_back(*b);
            in[*b].push_back(*a);
        }
    }
    int size() const { return int(nodes.size()); }
    double width(int i) const { return nodes[i]->Width(); }
    double height(int i) const { return nodes[i]->Height(); }

    // Moves the nodes: the block keeps the arranged nodes' top-left corner and starts below a
    // title node that it would cover.
    void apply(DiagramControl& diagram) {
        if (nodes.isEmpty()) return;
        // left and top are the old corner in the diagram, while right and bottom are measured from
        // the new block's own corner. As that corner is (0,0), they are its width and height,
        // which is what QRectF takes.
        double left = std::numeric_limits<double>::max(), top = left;
        double right = 0, bottom = 0;
        for (int i = 0; i < size(); ++i) {
            left = std::min(left, nodes[i]->Left());
            top = std::min(top, nodes[i]->Top());
            right = std::max(right, topLeft[i].x() + width(i));
            bottom = std::max(bottom, topLeft[i].y() + height(i));
        }
        QRectF block(left, top, right, bottom);
        // The block only ever moves down here, to GapY below the title node, and the test uses the
        // block as already moved by earlier title nodes.
        for (DiagramNode* n : diagram.Nodes())
            if (!n->Hidden() && n->Tag() == QLatin1String("TitleEntity") && n->Rect().intersects(block))
                block.moveTop(std::max(block.top(), n->Rect().bottom() + GapY));
        for (int i = 0; i < size(); ++i)
            nodes[i]->setRect(QRectF(block.topLeft() + topLeft[i], nodes[i]->Rect().size()));
        // Old bends belong to the old positions; without them the links run straight between the
        // nodes.
        for (DiagramLink* l : links) l->setPoints({});
    }
};

// Rows: nodes by layer, left to right, each row centred on the widest.
void placeRows(Graph& g, const std::vector<std::vector<int>>& rows) {
    // The first pass measures the rows, the second places them, because centring needs the widest
    // row. Two nodes of 1000 make a row of 2360; beside a widest row of 3000 it starts at x = 320.
    // The tallest node of a row decides where the next one begins.
    double widest = 0;
    std::vector<double> rowWidth(rows.size(), 0);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (int i : rows[r]) rowWidth[r] += g.width(i);
        if (!rows[r].empty()) rowWidth[r] += GapX * double(rows[r].size() - 1);
        widest = std::max(widest, rowWidth[r]);
    }
    double y = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        double x = (widest - rowWidth[r]) / 2;
        double rowHeight = 0;
        for (int i : rows[r]) {
            g.topLeft[i] = QPointF(x, y);
            x += g.width(i) + GapX;
            rowHeight = std::max(rowHeight, g.height(i));
        }
        y += rowHeight + GapY;
    }
}

}  // namespace

// ---------------------------------------------------------------- tree

void LayoutTree::Layout(DiagramControl& diagram) {
    // Works in three passes: depths from the roots down, subtree widths from the leaves up, then
    // positions from the roots down again. Several roots are allowed and their trees stand side by
    // side.
    traced("LayoutTree.Layout", [&] {
        Graph g(diagram);
        const int n = g.size();
        const QString refusal = layoutText("MsgLayoutNotTree",
                                           "This diagram cannot be laid out as a tree: an entity has more than one "
                                           "incoming link, or the links form a cycle.");
        // At most one incoming link per node also means that the walk below reaches a node once at
        // most, so it needs no marks for visited nodes and cannot run in circles.
        for (int v = 0; v < n; ++v)
            if (g.in[v].size() > 1) throw Failure(DiagramFailure::LayoutRefused, refusal);
        // Depth of every node, walking down from the roots; a node never reached lies on a cycle.
        std::vector<int> depth(n, -1);
        std::vector<int> roots;
        for (int v = 0; v < n; ++v)
            if (g.in[v].empty()) roots.push_back(v);
        std::vector<int> order;  // parents before children
        for (int root : roots) {
            std::vector<int> stack{root};
            depth[root] = 0;
            while (!stack.empty()) {
                const int u = stack.back();
                stack.pop_back();
                order.push_back(u);
                // Pushed in reverse, so that the first child is taken from the stack first.
                for (auto it = g.out[u].rbegin(); it != g.out[u].rend(); ++it) {
                    depth[*it] = depth[u] + 1;
                    stack.push_back(*it);
                }
            }
        }
        // A cycle has no root leading into it, as each of its nodes already spends its one
        // incoming link on the cycle. Its nodes, a node linked to itself included, are therefore
        // missing from order.
        if (int(order.size()) != n) throw Failure(DiagramFailure::LayoutRefused, refusal);

        // Width of every subtree, children first.
        std::vector<double> span(n, 0);
        // Reversed, order gives children before parents, so the spans summed here are final. Two
        // children of 1000 under a parent of 1500 need 2360; under a parent of 3000 the parent's
        // own width wins.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const int u = *it;
            double children = 0;
            for (int c : g.out[u]) children += span[c];
            if (!g.out[u].empty()) children += GapX * double(g.out[u].size() - 1);
            span[u] = std::max(g.width(u), children);
        }
        int deepest = 0;
        for (int d : depth) deepest = std::max(deepest, d);
        // One entry more than there are depths, as the loop below also writes the top after the
        // last row. A row 800 high puts the next one at 1400.
        std::vector<double> rowTop(deepest + 2, 0);
        {
            std::vector<double> rowHeight(deepest + 1, 0);
            for (int v = 0; v < n; ++v) rowHeight[depth[v]] = std::max(rowHeight[depth[v]], g.height(v));
            for (int d = 0; d <= deepest; ++d) rowTop[d + 1] = rowTop[d] + rowHeight[d] + GapY;
        }
        // Each subtree gets its span; the parent is centred over it.
        std::vector<double> spanLeft(n, 0);
        double x = 0;
        for (int root : roots) {
            spanLeft[root] = x;
            x += span[root] + GapX;
        }
        for (int u : order) {
            double children = 0;
            for (int c : g.out[u]) children += span[c];
            if (!g.out[u].empty()) children += GapX * double(g.out[u].size() - 1);
            // Children narrower than their parent are centred under it: 2360 within a span of 3000
            // starts 320 from the left. Otherwise they fill the span and the parent is centred
            // instead.
            double cx = spanLeft[u] + (span[u] - children) / 2;
            for (int c : g.out[u]) {
                spanLeft[c] = cx;
                cx += span[c] + GapX;
            }
            g.topLeft[u] = QPointF(spanLeft[u] + (span[u] - g.width(u)) / 2, rowTop[depth[u]]);
        }
        g.apply(diagram);
    });
}

// ---------------------------------------------------------------- hierarchical

void LayoutHierarchical::Layout(DiagramControl& diagram) {
    // Makes the graph free of cycles, gives every node a layer, orders the rows to reduce
    // crossings and places them. Links are turned only in succ and pred; the diagram's own links
    // keep their direction.
    traced("LayoutHierarchical.Layout", [&] {
        Graph g(diagram);
        const int n = g.size();
        // Turn the links that close cycles (found by a depth-first walk) and drop self links.
        std::vector<std::vector<int>> succ(n), pred(n);
        // A link to a node in state 1 leads back to one still on the walk and so closes a cycle.
        // For A to B and B to A, the second is stored as A to B again.
        std::vector<int> state(n, 0);  // 0 new, 1 on the walk, 2 done
        for (int start = 0; start < n; ++start) {
            if (state[start]) continue;
            std::vector<std::pair<int, size_t>> stack{{start, 0}};
            state[start] = 1;
            while (!stack.empty()) {
                // Both names refer into the stack, and a push_back may move its elements. The push
                // further down therefore has to stay the last use of them in a pass.
                auto& [u, next] = stack.back();
                if (next == g.out[u].size()) {
                    state[u] = 2;
                    stack.pop_back();
                    continue;
                }
                const int v = g.out[u][next++];
                if (v == u) continue;
                if (state[v] == 1) {
                    succ[v].push_back(u);
                    pred[u].push_back(v);
                } else {
                    succ[u].push_back(v);
                    pred[v].push_back(u);
                    if (state[v] == 0) {
                        state[v] = 1;
                        stack.push_back({v, 0});
                    }
                }
            }
        }
        // Longest path from the sources, in topological order.
        std::vector<int> layer(n, 0), missing(n);
        // A node becomes ready when all links into it are counted, so its layer is final before it
        // is passed on. With A to B, B to C and A to C, node C gets layer 2, not 1. Parallel links
        // cause no trouble, since missing counts each of them too.
        std::vector<int> ready;
        for (int v = 0; v < n; ++v) {
            missing[v] = int(pred[v].size());
            if (missing[v] == 0) ready.push_back(v);
        }
        for (size_t i = 0; i < ready.size(); ++i) {
            const int u = ready[i];
            for (int v : succ[u]) {
                layer[v] = std::max(layer[v], layer[u] + 1);
                if (--missing[v] == 0) ready.push_back(v);
            }
        }
        int layers = 0;
        for (int l : layer) layers = std::max(layers, l + 1);
        std::vector<std::vector<int>> rows(layers);
        for (int v = 0; v < n; ++v) rows[layer[v]].push_back(v);

        // Order within the rows by the mean position of the neighbours, a few sweeps each way.
        std::vector<double> position(n, 0);
        auto number = [&](const std::vector<int>& row) {
            for (size_t i = 0; i < row.size(); ++i) position[row[i]] = double(i);
        };
        for (const auto& row : rows) number(row);
        // A node whose neighbours stand at places 0 and 3 gets the key 1.5. One without neighbours
        // keeps its present place as key, and the stable sort leaves equal keys in their order, so
        // rows do not shuffle without need. Places are renumbered at once because the next row is
        // sorted by them.
        auto sortRow = [&](std::vector<int>& row, const std::vector<std::vector<int>>& neighbours) {
            std::vector<double> key(n, 0);
            for (int v : row) {
                if (neighbours[v].empty()) {
                    key[v] = position[v];
                    continue;
                }
                double sum = 0;
                for (int w : neighbours[v]) sum += position[w];
                key[v] = sum / double(neighbours[v].size());
            }
            std::stable_sort(row.begin(), row.end(), [&](int a, int b) { return key[a] < key[b]; });
            number(row);
        };
        for (int sweep = 0; sweep < 4; ++sweep) {
            // Downwards each row follows its predecessors, upwards its successors; the last sweep
            // ends upwards.
            for (int r = 1; r < layers; ++r) sortRow(rows[r], pred);
            for (int r = layers - 2; r >= 0; --r) sortRow(rows[r], succ);
        }
        placeRows(g, rows);
        g.apply(diagram);
    });
}

// ---------------------------------------------------------------- symmetric

void LayoutSymmetric::Layout(DiagramControl& diagram) {
    traced("LayoutSymmetric.Layout", [&] {
        Graph g(diagram);
        const int n = g.size();
        // The mean diagonal below divides by n.
        if (n == 0) return;
        double diagonal = 0;
        for (int i = 0; i < n; ++i) diagonal += std::hypot(g.width(i), g.height(i));
        // The distance at which two linked nodes come to rest: one and a half mean node diagonals,
        // at least 1200. Nodes of 1800 by 2400 have a diagonal of 3000 and give 4500.
        const double k = std::max(1200.0, 1.5 * diagonal / n);

        std::vector<QPointF> c(n);
        for (int i = 0; i < n; ++i) c[i] = g.nodes[i]->Rect().center();
        // Nodes on the same spot move onto a small circle around it.
        auto separate = [&] {
            QHash<QPair<qint64, qint64>, int> seen;
            for (int i = 0; i < n; ++i) {
                const QPair<qint64, qint64> spot(std::llround(c[i].x()), std::llround(c[i].y()));
                const int count = seen.value(spot, 0);
                seen.insert(spot, count + 1);
                if (count > 0) {
                    const double angle = count * 2.399963;  // golden angle
                    const double radius = k / 2 * std::sqrt(double(count));
                    c[i] += QPointF(std::cos(angle) * radius, std::sin(angle) * radius);
                }
            }
        };
        separate();

        const int rounds = 80;
        const bool allPairs = n <= 400;
        // Above 400 nodes, repulsion beyond this distance is ignored. As cells are equally wide,
        // all nodes near enough lie in a node's own cell or the eight around it.
        const double cell = 2 * k;
        std::vector<QPointF> force(n);
        for (int round = 0; round < rounds; ++round) {
            std::fill(force.begin(), force.end(), QPointF());
            auto repel = [&](int i, int j) {
                QPointF d = c[i] - c[j];
                double dist = std::hypot(d.x(), d.y());
                if (dist < 1) {
                    // Nodes almost on one spot have no usable direction, so one is made up from
                    // their indexes; it is the same on each run.
                    d = QPointF(1, (i - j) % 2 ? 1 : -1);
                    dist = std::hypot(d.x(), d.y());
                }
                if (!allPairs && dist > cell) return;
                // Repulsion is k * k / dist and the pull of a link dist * dist / k, equal at dist
                // = k. For k = 1200 and a distance of 2400 they are 600 and 4800, so linked nodes
                // draw together.
                const QPointF f = d / dist * (k * k / dist);
                force[i] += f;
                force[j] -= f;
            };
            if (allPairs) {
                for (int i = 0; i < n; ++i)
                    for (int j = i + 1; j < n; ++j) repel(i, j);
            } else {
                QHash<QPair<qint64, qint64>, std::vector<int>> grid;
                for (int i = 0; i < n; ++i)
                    grid[{qint64(std::floor(c[i].x() / cell)), qint64(std::floor(c[i].y() / cell))}].push_back(i);
                for (int i = 0; i < n; ++i) {
                    const qint64 gx = qint64(std::floor(c[i].x() / cell));
                    const qint64 gy = qint64(std::floor(c[i].y() / cell));
                    for (qint64 dx = -1; dx <= 1; ++dx)
                        for (qint64 dy = -1; dy <= 1; ++dy) {
                            const auto it = grid.constFind({gx + dx, gy + dy});
                            if (it == grid.cend()) continue;
                            for (int j : *it)
                                if (j > i) repel(i, j);
                        }
                }
            }
            for (int u = 0; u < n; ++u)
                for (int v : g.out[u]) {
                    if (u == v) continue;
                    const QPointF d = c[u] - c[v];
                    const double dist = std::hypot(d.x(), d.y());
                    if (dist < 1) continue;
                    const QPointF f = d / dist * (dist * dist / k);
                    force[u] -= f;
                    force[v] += f;
                }
            // The longest step shrinks from 2 * k to k / 40 in the last round, so nodes settle
            // instead of swinging, and a huge force between close nodes cannot throw them far.
            const double limit = 2 * k * (1.0 - double(round) / rounds);
            for (int i = 0; i < n; ++i) {
                const double len = std::hypot(force[i].x(), force[i].y());
                if (len > 0) c[i] += force[i] / len * std::min(len, limit);
            }
        }

        // Spread the picture until every pair of nodes is apart on one axis at least.
        separate();
        double scale = 1;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                const double dx = std::abs(c[i].x() - c[j].x());
                const double dy = std::abs(c[i].y() - c[j].y());
                const double needX = (g.width(i) + g.width(j)) / 2 + Spread;
                const double needY = (g.height(i) + g.height(j)) / 2 + Spread;
                if (dx * scale >= needX || dy * scale >= needY) continue;
                const double sx = dx > 1e-6 ? needX / dx : std::numeric_limits<double>::max();
                const double sy = dy > 1e-6 ? needY / dy : std::numeric_limits<double>::max();
                if (std::min(sx, sy) == std::numeric_limits<double>::max()) continue;  // cannot happen after separate()
                // Scaling moves centres but not sizes, and the axis that needs less is enough. Two
                // nodes 1000 wide with centres 620 apart need 1240, a factor of 2. The factor only
                // grows, so pairs already apart stay apart.
                scale = std::max(scale, std::min(sx, sy));
            }
        double left = std::numeric_limits<double>::max(), top = left;
        for (int i = 0; i < n; ++i) {
            c[i] *= scale;
            left = std::min(left, c[i].x() - g.width(i) / 2);
            top = std::min(top, c[i].y() - g.height(i) / 2);
        }
        // Turns centres back into top-left corners and shifts them so that the block starts at
        // (0,0), as apply expects.
        for (int i = 0; i < n; ++i)
            g.topLeft[i] = QPointF(c[i].x() - g.width(i) / 2 - left, c[i].y() - g.height(i) / 2 - top);
        g.apply(diagram);
    });
}
