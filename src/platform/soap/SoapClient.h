#pragma once
// A SOAP 1.1 client on QtNetwork. Init reads the service description (WSDL 1.1) at a URL:
// the endpoint, the target namespace and, per operation, its action, its style (rpc or
// document/literal) and the names of its parts in order. Call sends the positional
// arguments in the operation's envelope and gives back the text of the result element.
//
// Every request takes the connection settings given at construction: the time-out, the
// proxy and the transport rule. https is verified against the system's authorities (plus
// any the settings add); a certificate error fails the call, it is never ignored. Plain
// http is refused unless the settings allow it: the caller asks the user before it does.
// Calls block in a local event loop (timers and painting go on; the caller keeps its
// window busy) and can be cancelled. Answers are limited in size and parsed without any
// document type declaration. Every failure is a Failure with a number of SoapFailure; the
// server's texts in it (a fault, a reason phrase) are bounded as boundedServerText says.

#include "base/Failure.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <optional>

#include <pugixml.hpp>

class QNetworkAccessManager;
#include <QNetworkReply>

namespace SoapFailure {
constexpr int Fault = 1410;            // the server answered with a SOAP fault: its text is the description
constexpr int Transport = 1411;        // no answer: refused, unreachable, HTTP error without a fault
constexpr int TimedOut = 1412;         // no complete answer within the time-out
constexpr int BadAnswer = 1413;        // not a SOAP message, or not the one expected
constexpr int TooLarge = 1414;         // the answer passed the size limit
constexpr int Cancelled = 1415;        // cancelled by the user
constexpr int InsecureRefused = 1416;  // plain http without the user's consent, or against the TLS setting
constexpr int Certificate = 1417;      // the server's certificate could not be verified
constexpr int NoOperation = 1418;      // the service description has no such operation
constexpr int Busy = 1419;             // a call is already running on this client
}  // namespace SoapFailure

struct SoapSettings {
    int timeoutMs = 300000;  // per request; 0 or less means the default
    bool useProxy = false;
    QString proxyHost;
    quint16 proxyPort = 0;
    QString proxyUser;
    QString proxyPassword;                    // in memory only
    bool requireTls = false;                  // refuse http altogether (the stored "UseSSL" option)
    bool allowPlainHttp = false;              // set only after the user accepted the warning
    QList<QSslCertificate> extraAuthorities;  // trusted besides the system's
    qint64 maxAnswerBytes = 32 * 1024 * 1024;
};

struct SoapOperation {
    QString name;
    QString action;  // the SOAPAction header's value
    bool rpc = false;
    QString ns;         // namespace of the operation element (rpc) or of the wrapper element
    QStringList parts;  // argument names, in order
};

// A WSDL 1.1 document with one SOAP 1.1 binding, read into what a call needs.
class ServiceDescription {
public:
    // Fails with BadAnswer when the text is no WSDL with a SOAP endpoint.
    static ServiceDescription parse(const QByteArray& wsdl, const QUrl& base);

    QUrl endpoint;
    QString targetNamespace;
    QList<SoapOperation> operations;

    std::optional<SoapOperation> operation(const QString& name) const;
};

namespace SoapEnvelope {
// The request: arguments are strings, Booleans ("true"/"false") or integers, in the order of
// the operation's parts (missing ones are sent empty).
QByteArray request(const SoapOperation& operation, const QVariantList& arguments);
// The text of the result element (the first child of the answer element); a fault becomes a
// Failure with the server's text; anything else that is not a SOAP answer is BadAnswer.
QString result(const QByteArray& answer);
}  // namespace SoapEnvelope

// What of a server's text reaches a box, a log box or the error log: its first
// ServerTextShown characters and a note of how many more there were ("… (N more characters)").
// A fault of megabytes would otherwise stall the widget that lays it out. moreCharacters counts
// what the caller left out already. A text that was bounded once comes back as it is.
constexpr qsizetype ServerTextShown = 2000;
QString boundedServerText(QStringView text, qsizetype moreCharacters = 0);

// Server XML read without any document type declaration (refused, as SOAP refuses it) and
// with a failure BadAnswer for text that does not parse.
pugi::xml_document parseUntrustedXml(const QByteArray& text);

class SoapClient : public QObject {
    Q_OBJECT
public:
    explicit SoapClient(SoapSettings settings, QObject* parent = nullptr);
    ~SoapClient() override;

    // Fetches and reads the service description (wsdlUrl is usually the service's URL with
    // "?wsdl"). The endpoint of the description is used only when it has the same scheme,
    // host and port as the description's own URL; otherwise the service URL is.
    void Init(const QUrl& wsdlUrl);
    bool isInitialised() const { return description_.has_value(); }
    const ServiceDescription& description() const;

    // Calls an operation and returns its result text.
    QString Call(const QString& operation, const QVariantList& arguments = {});

    // Ends the running call (it then fails with Cancelled); harmless when none runs.
    void cancel();
    bool isCalling() const { return !reply_.isNull(); }

    const SoapSettings& settings() const { return settings_; }
    // Takes new settings for the calls that follow.
    void setSettings(SoapSettings settings);

Q_SIGNALS:
    // Raised when a call starts (true) and ends (false).
    void busyChanged(bool busy);

private:
    QByteArray exchange(const QUrl& url, const QByteArray& body, const QString& action);
    void checkScheme(const QUrl& url) const;
    void applyProxy();

    SoapSettings settings_;
    QNetworkAccessManager* manager_ = nullptr;
    QPointer<QNetworkReply> reply_;
    std::optional<ServiceDescription> description_;
    QUrl serviceUrl_;
    bool cancelled_ = false;
    bool tooLarge_ = false;
};
