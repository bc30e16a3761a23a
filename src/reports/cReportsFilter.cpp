/*
 * Keeps the list of report filters as children of one XML element and edits that element in place.
 * The element has to be set first, since every traced operation goes through element() and fails
 * without it. Lookups by id share find(), which takes the first match, so with two filters of one
 * id the earlier is read, replaced or removed.
 */
#include "reports/cReportsFilter.h"

#include "platform/Numbers.h"

#include <limits>

XmlNode cReportsFilter::element() const {
    if (!mElement) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
    return mElement;
}

XmlNode cReportsFilter::find(qint32 reportId) const {
    for (const XmlNode& e : element().children("ReportFilter")) {
        const XmlNode id = e.child("ReportId");
        // A filter whose id is missing or no number is skipped.
        const std::optional<qint32> value = id ? wholeNumberOf(id.text()) : std::nullopt;
        if (value && *value == reportId) return e;
    }
    return {};
}

void cReportsFilter::AddReport(const cReportFilter& report) {
    traced("cReportsFilter.AddReport", [&] {
        const XmlNode record = report.GetReportFilterXML();
        if (!record) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
        // No check for an id already present; the caller may add the new state of a filter first
        // and then remove the older one by the same id.
        element().appendChild(record.cloneNode(true));
    });
}

bool cReportsFilter::ExistReport(qint32 reportId) const {
    return traced("cReportsFilter.ExistReport", [&] { return !find(reportId).isNull(); });
}

qint32 cReportsFilter::GetNextReportId() const {
    return traced("cReportsFilter.GetNextReportId", [&] {
        qint32 highest = 0;
        for (const cReportFilter& report : GetReportsAsCollection()) highest = std::max(highest, report.GetReportId());
        // Tested before the addition, because a signed overflow is undefined. Ids 2, 7 and 3 give
        // 8, and an empty list gives 1.
        if (highest == std::numeric_limits<qint32>::max())
            throw Failure(FailureNo::Overflow, QStringLiteral("Overflow"));
        return highest + 1;
    });
}

cReportFilter cReportsFilter::GetReport(qint32 reportId) const {
    return traced("cReportsFilter.GetReport", [&] {
        cReportFilter report;
        // An unknown id gives a null node, which SetReportFilterXML rejects.
        report.SetReportFilterXML(find(reportId));
        return report;
    });
}

QList<cReportFilter> cReportsFilter::GetReportsAsCollection() const {
    return traced("cReportsFilter.GetReportsAsCollection", [&] {
        QList<cReportFilter> out;
        for (const XmlNode& e : element().children("ReportFilter")) {
            cReportFilter report;
            report.SetReportFilterXML(e);
            out << report;
        }
        return out;
    });
}

void cReportsFilter::RemoveAllReports() {
    traced("cReportsFilter.RemoveAllReports", [&] { element().removeAllChildren(); });
}

void cReportsFilter::RemoveReport(qint32 reportId) {
    traced("cReportsFilter.RemoveReport", [&] {
        // find() has already made sure that mElement is set.
        if (const XmlNode e = find(reportId)) mElement.removeChild(e);
    });
}

void cReportsFilter::ReplaceReport(qint32 reportId, const cReportFilter& report) {
    traced("cReportsFilter.ReplaceReport", [&] {
        const XmlNode record = report.GetReportFilterXML();
        if (!record) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
        // Copied before the list is touched, so a failing copy changes nothing.
        XmlNode copy = record.cloneNode(true);
        if (const XmlNode old = find(reportId))
            element().replaceChild(copy, old);
        else
            element().appendChild(copy);
    });
}
