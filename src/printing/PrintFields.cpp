/*
 * Turns header and footer fields into one "left|middle|right" string by plain text replacement.
 */
#include "printing/PrintFields.h"

#include "base/UiServices.h"

#include <QLocale>

namespace PrintFields {

QString ExpandField(const QString& field, const Values& values) {
    QString text = field;
    // The bar separates the three parts, so one typed into a field would shift them: "A|B" goes on
    // as "AB".
    text.remove(QLatin1Char('|'));
    text.replace(Page, PageToken);
    // Without a counter the macro becomes 0; a field lacking the macro never calls the counter.
    if (text.contains(PageCount)) text.replace(PageCount, QString::number(values.pageCount ? values.pageCount() : 0));
    if (text.contains(Date)) text.replace(Date, QLocale().toString(ui().now().date(), QLocale::ShortFormat));
    if (text.contains(Time)) text.replace(Time, QLocale().toString(ui().now().time(), QLocale::ShortFormat));
    text.replace(BusinessProcessName, values.businessProcessName);
    text.replace(NetName, values.netName);
    text.replace(FileName, values.fileName);
    return text;
}

QString ReplacePrintFields(const QString& left, const QString& middle, const QString& right, const Values& values) {
    return ExpandField(left, values) + QLatin1Char('|') + ExpandField(middle, values) + QLatin1Char('|') +
           ExpandField(right, values);
}

}  // namespace PrintFields
