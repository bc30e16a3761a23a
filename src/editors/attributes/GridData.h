#pragma once
// A grid definition, the extended value of a grid-valued attribute: the columns of the grid,
// each with an id and a caption, under `Definition/Columns/Column` {ColumnId, ColumnName} of an
// element made from the template "ExtendedValueGridXML". Fields are written as one CDATA
// section and read as the whole text of their element.
//
// Both classes hold references, never copies: SetDataXML keeps the very node and GetDataXML
// hands it back, and a column from GetColumnsAsCollection is a view into the grid. AddColumn
// appends a deep copy. Ids are compared in code, exactly, never pasted into a query.

#include "platform/Xml.h"

#include <QList>

class GridDataColumn {
public:
    // The node becomes a new `Column` from the template "ExtendedValueGridColumnXML".
    void Create();
    void SetDataXML(const XmlNode& node) { node_ = node; }
    XmlNode GetDataXML() const { return node_; }
    // Nothing when no node is held; a Column without the field fails.
    void SetColumnId(const QString& value);
    void SetColumnName(const QString& value);
    // Empty when no node is held.
    QString GetColumnId() const;
    QString GetColumnName() const;

private:
    void setField(const char* procedure, const char* field, const QString& value);
    QString field(const char* procedure, const char* field) const;
    XmlNode node_;
};

class GridData {
public:
    // The node becomes a new empty definition from the template "ExtendedValueGridXML"; after
    // a failure the former node stays.
    void Create();
    void SetDataXML(const XmlNode& node) { node_ = node; }
    XmlNode GetDataXML() const { return node_; }
    // Whether a column's ColumnId equals id exactly (false when no node is held).
    bool ExistId(const QString& id) const;
    // Appends a deep copy of the column's node; fails without `Definition/Columns`.
    void AddColumn(const GridDataColumn& column);
    // Removes the first column with that id, if any.
    void DeleteColumn(const QString& id);
    // One view per column in document order; fails when no node is held.
    QList<GridDataColumn> GetColumnsAsCollection() const;

private:
    XmlNode firstColumn(const QString& id) const;
    XmlNode node_;
};
