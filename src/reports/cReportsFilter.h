#pragma once
// The report filters of a process document: the ReportsFilter element, one ReportFilter child
// per filter. The collection edits the element it is given, in place; records handed out wrap
// the live children, records handed in are stored as deep copies, appended last.

#include "reports/cReportRecords.h"

class cReportsFilter {
public:
    void AddReport(const cReportFilter& report);
    bool ExistReport(qint32 reportId) const;
    // The highest id present (at least 0) plus 1; beyond 32 bits fails with 6.
    qint32 GetNextReportId() const;
    // The first filter with that id; an id that no filter bears fails with 91.
    cReportFilter GetReport(qint32 reportId) const;
    QList<cReportFilter> GetReportsAsCollection() const;
    XmlNode GetReportsFiltersXML() const { return mElement; }
    void RemoveAllReports();
    void RemoveReport(qint32 reportId);
    // Puts a copy of report in place of the first filter with that id (appended when there is
    // none), so that a failure can never leave the collection without the record.
    void ReplaceReport(qint32 reportId, const cReportFilter& report);
    void SetReportFiltersXML(const XmlNode& element) { mElement = element; }

private:
    XmlNode find(qint32 reportId) const;
    XmlNode element() const;
    XmlNode mElement;
};
