/*
 * Edits a grid definition directly in its XML nodes: GridDataColumn handles one column, GridData
 * the list of them. A column is made with Create, filled through the setters and handed to
 * AddColumn; since that appends a copy, later changes to the column do not reach the grid. Columns
 * taken from GetColumnsAsCollection share their nodes with the grid, so setters on them do change
 * it. Existence checks and deletion by id both rely on firstColumn.
 */
#include "editors/attributes/GridData.h"

#include "base/Failure.h"
#include "platform/XmlTemplates.h"

namespace {
const QString ColumnsPath = QStringLiteral("Definition/Columns");
const QString ColumnPath = QStringLiteral("Definition/Columns/Column");

// Turns a null node into a Failure that names the missing part, so callers can chain lookups
// without testing each step.
XmlNode required(const XmlNode& node, const char* what) {
    if (node.isNull())
        throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set (%1)").arg(QLatin1String(what)));
    return node;
}
}  // namespace

// ---- GridDataColumn ---------------------------------------------------------------------------

void GridDataColumn::Create() {
    traced("GridDataColumn.Create", [&] {
        // Dropping the old node first means a failed Create leaves the column empty, unlike
        // GridData::Create, which assigns only after the template was found.
        node_ = XmlNode();
        node_ = required(XmlTemplates().GetTemplate(QStringLiteral("ExtendedValueGridColumnXML")), "template");
    });
}

void GridDataColumn::setField(const char* procedure, const char* name, const QString& value) {
    traced(procedure, [&] {
        if (node_.isNull()) return;
        XmlNode element = required(node_.child(name), name);
        // Only the first child goes: one written before, or the template's empty text.
        if (element.hasChildNodes()) element.removeChild(element.firstChild());
        element.appendCData(value);
    });
}

QString GridDataColumn::field(const char* procedure, const char* name) const {
    return traced(procedure, [&] {
        if (node_.isNull()) return QString();
        return required(node_.child(name), name).text();
    });
}

void GridDataColumn::SetColumnId(const QString& value) { setField("GridDataColumn.SetColumnId", "ColumnId", value); }
void GridDataColumn::SetColumnName(const QString& value) {
    setField("GridDataColumn.SetColumnName", "ColumnName", value);
}
QString GridDataColumn::GetColumnId() const { return field("GridDataColumn.GetColumnId", "ColumnId"); }
QString GridDataColumn::GetColumnName() const { return field("GridDataColumn.GetColumnName", "ColumnName"); }

// ---- GridData ---------------------------------------------------------------------------------

void GridData::Create() {
    traced("GridData.Create",
           [&] { node_ = required(XmlTemplates().GetTemplate(QStringLiteral("ExtendedValueGridXML")), "template"); });
}

// Columns without a ColumnId are passed over. If an id occurs twice, the first in document order
// counts; no match gives a null node.
XmlNode GridData::firstColumn(const QString& id) const {
    for (const XmlNode& column : node_.selectNodes(ColumnPath))
        if (const XmlNode columnId = column.child("ColumnId"); !columnId.isNull() && columnId.text() == id)
            return column;
    return {};
}

bool GridData::ExistId(const QString& id) const {
    return traced("GridData.ExistId", [&] { return !node_.isNull() && !firstColumn(id).isNull(); });
}

void GridData::AddColumn(const GridDataColumn& column) {
    traced("GridData.AddColumn", [&] {
        XmlNode columns = required(required(node_, "grid").selectSingleNode(ColumnsPath), "Definition/Columns");
        columns.appendChild(required(column.GetDataXML(), "column").cloneNode(true));
    });
}

void GridData::DeleteColumn(const QString& id) {
    traced("GridData.DeleteColumn", [&] {
        // ExistId is also false when no grid is held, so deleting from an empty object or with an
        // unknown id does nothing.
        if (!ExistId(id)) return;
        XmlNode column = firstColumn(id);
        column.parent().removeChild(column);
    });
}

QList<GridDataColumn> GridData::GetColumnsAsCollection() const {
    return traced("GridData.GetColumnsAsCollection", [&] {
        QList<GridDataColumn> list;
        for (const XmlNode& node : required(node_, "grid").selectNodes(ColumnPath)) {
            GridDataColumn column;
            column.SetDataXML(node);
            list.append(column);
        }
        return list;
    });
}
