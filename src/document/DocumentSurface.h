#pragma once
// What the document asks of the place its nets are drawn on: the diagram of its window. The
// document holds at most one surface (cDocument::setSurface); none means no window, and every
// drawing step is then skipped: the document works on its tree alone.
//
// Only the few queries and operations that the document's own work needs (its undo history,
// the write-back of the net on display, drawing a net and its look, the ends of a drawn link)
// are here; what the window only shows is told through the document's signals.

#include "platform/Xml.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// The Entities element of the net on display, watched from before a restore (undo, redo): the
// entities the restore changed there are all the diagram has to draw again.
struct RestoreWatch {
    XmlNode entities;
    XmlChildWatch watch;
};

class DocumentSurface {
public:
    // The look settings of a net on the diagram; only the settings a look holds are changed.
    struct NetLook {
        // Every member has its initialiser, so that a look names only the settings it holds.
        std::optional<bool> showGrid{};
        std::optional<bool> snapToGrid{};
        std::optional<double> gridSize{};  // twips, both ways
        std::optional<qint32> gridColor{};
        std::optional<qint32> gridStyle{};
        std::optional<qint32> backColor{};
        std::optional<qint32> zoom{};  // percent, both ways
    };
    // An entity as the diagram shows it (a link's end): its type and its place, in twips.
    struct Entity {
        QString type;
        double left = 0, top = 0, width = 0, height = 0;
    };

    virtual ~DocumentSurface() = default;

    // The diagram's scroll position, in twips.
    virtual double scrollX() const = 0;
    virtual double scrollY() const = 0;

    // Empties the diagram.
    virtual void clear() = 0;
    // Draws the entities and links of net on the diagram.
    virtual void drawNet(const XmlNode& net) = 0;
    virtual void applyLook(const NetLook& look) = 0;
    virtual void refresh() = 0;

    // Writes the diagram's nodes and links into net (the net on display), which stays the same
    // element; entityPatternFolder names the patterns of new entities.
    virtual void storeNet(XmlNode& net, const QString& entityPatternFolder) = 0;
    // Whether the diagram holds nodes or links whose look differs from what net stores.
    virtual bool differsFrom(const XmlNode& net) const = 0;

    // After a restore of the tree (undo, redo): draws the restored net on display again with
    // its look (frames to the back, nothing selected), puts the view back at the scroll
    // position, in twips, and shows the window's parts that follow the net. With watch, and the
    // net on display still the one it watched, only the entities that changed are drawn again;
    // the diagram comes out the same.
    virtual void showRestoredNet(double scrollX, double scrollY, RestoreWatch* watch) = 0;

    // The entity of key (its node on the diagram); none when the diagram has no such node.
    virtual std::optional<Entity> entity(const QString& key) const = 0;
    // The keys of the links drawn from orgKey to dstKey that stand for entities of the net,
    // in the diagram's order.
    virtual QStringList linksBetween(const QString& orgKey, const QString& dstKey) const = 0;
    // The condition sttId, conditionId with this description was written on the link linkKey
    // leaving orgKey ("" when the diagram shows none): the links that carry it show its text,
    // and the link texts are shown as net's text display asks.
    virtual void showCondition(XmlNode& net, const XmlNode& description, qint32 sttId, qint32 conditionId,
                               const QString& orgKey, const QString& linkKey) = 0;
};
