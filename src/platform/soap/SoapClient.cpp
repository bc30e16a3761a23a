/*
 * Calls operations of a SOAP 1.1 server and waits for each answer. Init() fetches the service
 * description, and ServiceDescription::parse() reduces it to an endpoint and a list of operations.
 * Call() looks an operation up there, has SoapEnvelope::request() write the message, and takes the
 * text of the answer from SoapEnvelope::result(). Both send through exchange(), which runs a local
 * event loop and keeps the running request in reply_, where cancel() can reach it. Init() must
 * succeed before Call() can work. Problems found here are thrown as Failure with a number that
 * tells their kind.
 */
#include "platform/soap/SoapClient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>

#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <string_view>

namespace {

// Namespace names are compared as plain text and not fetched, so they must stay exactly as they
// are.
const char* const SoapEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
const char* const WsdlSoapNs = "http://schemas.xmlsoap.org/wsdl/soap/";

// Documents choose their own prefixes, so elements are matched by the part after the colon:
// "soap:Body" and "s:Body" both give "Body".
QString localName(const pugi::xml_node& node) {
    const QString name = QString::fromUtf8(node.name());
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

// Empty when there is no colon, which namespaceOf() takes as a question for the default namespace.
QString prefixOf(const QString& qualified) {
    const qsizetype colon = qualified.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : qualified.left(colon);
}

QString stripPrefix(const QString& qualified) {
    const qsizetype colon = qualified.indexOf(QLatin1Char(':'));
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

// The namespace a prefix stands for at node, found on node or its ancestors.
QString namespaceOf(pugi::xml_node node, const QString& prefix) {
    const QByteArray attribute = prefix.isEmpty() ? QByteArray("xmlns") : "xmlns:" + prefix.toUtf8();
    // Goes from the node outwards, so the nearest declaration wins, as XML scoping wants. A prefix
    // declared nowhere gives an empty string.
    for (; node; node = node.parent()) {
        if (const pugi::xml_attribute a = node.attribute(attribute.constData())) return QString::fromUtf8(a.value());
    }
    return {};
}

QString elementNamespace(const pugi::xml_node& node) {
    return namespaceOf(node, prefixOf(QString::fromUtf8(node.name())));
}

// A missing attribute and a null node both give an empty string, so the result of a failed
// firstElement() can be passed in directly.
QString attr(const pugi::xml_node& node, const char* name) { return QString::fromUtf8(node.attribute(name).value()); }

// With an empty local name the first element of any name is taken; text and comments are passed
// over. A null parent gives a null node, so calls can be nested without checks in between.
pugi::xml_node firstElement(const pugi::xml_node& parent, const QString& local = {}) {
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && (local.isEmpty() || localName(c) == local)) return c;
    }
    return {};
}

QList<pugi::xml_node> elements(const pugi::xml_node& parent, const QString& local) {
    QList<pugi::xml_node> list;
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && localName(c) == local) list.append(c);
    }
    return list;
}

// The text directly inside an element: its text and CDATA children joined.
QString ownText(const pugi::xml_node& node) {
    QString text;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) text += QString::fromUtf8(c.value());
    }
    return text;
}

// Room for the note after a bounded text: a text no longer than what is shown and this room
// was bounded already, or never needed it.
constexpr qsizetype NoteRoom = 40;

// The text directly inside an element as boundedServerText gives it, converting no more of a
// huge text than can be shown: the rest is only counted (in UTF-16 units, as QString counts).
QString boundedOwnText(const pugi::xml_node& node) {
    // A UTF-16 unit needs at most three bytes of UTF-8, so four bytes for each unit leave enough
    // text to fill the part that is shown.
    const qsizetype headBytes = (ServerTextShown + NoteRoom) * 4;
    QByteArray head;
    qsizetype more = 0;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_pcdata && c.type() != pugi::node_cdata) continue;
        const std::string_view value(c.value());
        // Takes what still fits into the head; once that is full, later children are only counted.
        size_t take = std::min(value.size(), size_t(std::max<qsizetype>(0, headBytes - head.size())));
        while (take > 0 && take < value.size() && (uchar(value[take]) & 0xC0) == 0x80) --take;  // whole characters
        head.append(value.data(), qsizetype(take));
        for (const char byte : value.substr(take)) {
            // Continuation bytes count nothing, and a lead byte from 0xF0 up counts twice, because
            // its character is a surrogate pair in UTF-16. A two-byte "é" adds 1, a four-byte
            // emoji adds 2.
            const uchar b = uchar(byte);
            more += ((b & 0xC0) != 0x80 ? 1 : 0) + (b >= 0xF0 ? 1 : 0);
        }
    }
    const QString text = QString::fromUtf8(head);
    // With more above zero the note is added even if the trimmed head is short, because text was
    // left out.
    return more == 0 ? boundedServerText(text.trimmed()) : boundedServerText(QStringView(text).trimmed(), more);
}

// Only builds the failure; the callers throw it.
Failure badAnswer(const QString& why) {
    return Failure(SoapFailure::BadAnswer, QStringLiteral("The server's answer cannot be read: %1").arg(why));
}

// Server XML is read without any document type declaration: a SOAP message may not carry
// one, and refusing it keeps entity tricks out.
}  // namespace

// moreCharacters counts text the caller left out already. The note takes 21 characters besides its
// number, so with up to 19 digits it fits into NoteRoom, and a text bounded once passes through a
// second time unchanged.
QString boundedServerText(QStringView text, qsizetype moreCharacters) {
    if (moreCharacters <= 0 && text.size() <= ServerTextShown + NoteRoom) return text.toString();
    qsizetype shown = std::min(text.size(), ServerTextShown);
    // Does not cut a surrogate pair in half; the unit given up here is counted in the note.
    if (shown > 0 && shown < text.size() && text.at(shown - 1).isHighSurrogate()) --shown;
    const qsizetype more = text.size() - shown + std::max<qsizetype>(0, moreCharacters);
    return text.left(shown).toString() + QStringLiteral(" \u2026 (%1 more characters)").arg(more);
}

pugi::xml_document parseUntrustedXml(const QByteArray& text) {
    // Looks at the raw bytes before the parser sees them, so these character sequences refuse the
    // document even inside a comment or a CDATA section.
    if (text.contains("<!DOCTYPE") || text.contains("<!doctype") || text.contains("<!ENTITY"))
        throw badAnswer(QStringLiteral("it holds a document type declaration"));
    pugi::xml_document doc;
    // The default options turn CR LF into LF and drop text nodes made only of white space, so a
    // value of nothing but blanks arrives empty.
    const pugi::xml_parse_result parsed = doc.load_buffer(text.constData(), size_t(text.size()), pugi::parse_default);
    if (!parsed) throw badAnswer(QString::fromUtf8(parsed.description()));
    // Nodes are handles into the document: the caller must keep it alive as long as it uses them.
    return doc;
}

namespace {

QString argumentText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    // An invalid variant comes here too and gives an empty string.
    default:
        return value.toString();
    }
}

}  // namespace

// The name must match exactly, including case, and the first match wins. The result is a copy, so
// it does not depend on the description afterwards.
std::optional<SoapOperation> ServiceDescription::operation(const QString& name) const {
    for (const SoapOperation& op : operations) {
        if (op.name == name) return op;
    }
    return std::nullopt;
}

// Collects wrapper elements, messages and port types first, because the binding is resolved
// through them: operation, input message, part, element, child names. A description without
// definitions, without a SOAP 1.1 binding or without an endpoint is refused.
ServiceDescription ServiceDescription::parse(const QByteArray& wsdl, const QUrl& base) {
    const pugi::xml_document doc = parseUntrustedXml(wsdl);
    const pugi::xml_node definitions = firstElement(doc, QStringLiteral("definitions"));
    if (!definitions) throw badAnswer(QStringLiteral("no service description"));

    ServiceDescription description;
    description.targetNamespace = attr(definitions, "targetNamespace");

    // Wrapper elements of document/literal operations: element name -> child names in order.
    std::map<QString, QStringList> wrappers;
    QString schemaNamespace;
    for (const pugi::xml_node& types : elements(definitions, QStringLiteral("types"))) {
        for (const pugi::xml_node& schema : elements(types, QStringLiteral("schema"))) {
            // The first schema that names a target namespace supplies it for all document-style
            // operations.
            if (schemaNamespace.isEmpty()) schemaNamespace = attr(schema, "targetNamespace");
            for (const pugi::xml_node& element : elements(schema, QStringLiteral("element"))) {
                QStringList children;
                // An element without a complexType or sequence gives a null node here, hence an
                // empty list of children, and is still entered.
                const pugi::xml_node sequence =
                    firstElement(firstElement(element, QStringLiteral("complexType")), QStringLiteral("sequence"));
                for (const pugi::xml_node& child : elements(sequence, QStringLiteral("element")))
                    children.append(attr(child, "name"));
                wrappers[attr(element, "name")] = children;
            }
        }
    }

    // element stays empty for a part described by a type instead of an element.
    struct Part {
        QString name;
        QString element;
    };
    std::map<QString, QList<Part>> messages;
    for (const pugi::xml_node& message : elements(definitions, QStringLiteral("message"))) {
        QList<Part> parts;
        for (const pugi::xml_node& part : elements(message, QStringLiteral("part")))
            parts.append({attr(part, "name"), stripPrefix(attr(part, "element"))});
        // Keyed by the bare name, which is why references such as "tns:AddIn" lose their prefix
        // before they are looked up.
        messages[attr(message, "name")] = parts;
    }

    std::map<QString, QString> inputMessages;  // operation -> input message
    for (const pugi::xml_node& portType : elements(definitions, QStringLiteral("portType"))) {
        for (const pugi::xml_node& op : elements(portType, QStringLiteral("operation")))
            inputMessages[attr(op, "name")] = stripPrefix(attr(firstElement(op, QStringLiteral("input")), "message"));
    }

    // The local names alone do not tell: SOAP 1.2 bindings also use "binding" and "address", but
    // in another namespace.
    const auto isSoap = [](const pugi::xml_node& node) { return elementNamespace(node) == QLatin1String(WsdlSoapNs); };

    // The first binding of SOAP 1.1.
    QString bindingName;
    for (const pugi::xml_node& binding : elements(definitions, QStringLiteral("binding"))) {
        const pugi::xml_node soapBinding = firstElement(binding, QStringLiteral("binding"));
        if (!soapBinding || !isSoap(soapBinding)) continue;
        bindingName = attr(binding, "name");
        const QString bindingStyle = attr(soapBinding, "style");
        for (const pugi::xml_node& op : elements(binding, QStringLiteral("operation"))) {
            SoapOperation operation;
            operation.name = attr(op, "name");
            const pugi::xml_node soapOp = firstElement(op, QStringLiteral("operation"));
            operation.action = attr(soapOp, "soapAction");
            // The style of the operation goes before that of the binding. If neither says "rpc",
            // the operation is treated as document style.
            const QString style = attr(soapOp, "style").isEmpty() ? bindingStyle : attr(soapOp, "style");
            operation.rpc = style == QLatin1String("rpc");
            // Indexing the maps with an unknown name gives an empty entry, so an operation without
            // a known input message simply has no parts.
            const QList<Part> parts = messages[inputMessages[operation.name]];
            if (operation.rpc) {
                // An rpc call may name its own namespace on the body element of its input;
                // otherwise the target namespace of the description applies.
                const QString bodyNs =
                    attr(firstElement(firstElement(op, QStringLiteral("input")), QStringLiteral("body")), "namespace");
                operation.ns = bodyNs.isEmpty() ? description.targetNamespace : bodyNs;
                for (const Part& part : parts) operation.parts.append(part.name);
            } else {
                operation.ns = schemaNamespace.isEmpty() ? description.targetNamespace : schemaNamespace;
                // One part that refers to an element is a wrapper, and the parameters are the
                // children of that element: if "Add" holds a sequence of a and b, parts becomes a,
                // b. In other cases the part names themselves are used.
                if (parts.size() == 1 && !parts.first().element.isEmpty()) {
                    operation.parts = wrappers[parts.first().element];
                } else {
                    for (const Part& part : parts) operation.parts.append(part.name);
                }
            }
            description.operations.append(operation);
        }
        // Stops at the first matching binding, so operations offered by several bindings are not
        // listed twice.
        break;
    }
    // A binding without a name is refused as well, since no port could be matched to it.
    if (bindingName.isEmpty()) throw badAnswer(QStringLiteral("no SOAP 1.1 binding"));

    for (const pugi::xml_node& service : elements(definitions, QStringLiteral("service"))) {
        for (const pugi::xml_node& port : elements(service, QStringLiteral("port"))) {
            if (stripPrefix(attr(port, "binding")) != bindingName) continue;
            const pugi::xml_node address = firstElement(port, QStringLiteral("address"));
            // A relative location is resolved against the address of the description. The loop
            // goes on, so the last matching port decides.
            if (address && isSoap(address)) description.endpoint = base.resolved(QUrl(attr(address, "location")));
        }
    }
    if (!description.endpoint.isValid() || description.endpoint.isEmpty())
        throw badAnswer(QStringLiteral("no SOAP endpoint"));
    return description;
}

// Arguments are matched to parts by position, not by name. Missing ones are sent as empty elements
// and surplus ones are ignored: parts a and b with the single argument 5 send a as 5 and b empty.
QByteArray SoapEnvelope::request(const SoapOperation& operation, const QVariantList& arguments) {
    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node envelope = doc.append_child("soap:Envelope");
    envelope.append_attribute("xmlns:soap") = SoapEnvelopeNs;
    pugi::xml_node body = envelope.append_child("soap:Body");
    pugi::xml_node call;
    if (operation.rpc) {
        // The prefix puts only the call element into the namespace; the part elements below it
        // stay without one.
        call = body.append_child(("m:" + operation.name).toUtf8().constData());
        call.append_attribute("xmlns:m") = operation.ns.toUtf8().constData();
    } else {
        call = body.append_child(operation.name.toUtf8().constData());
        // Declared as the default namespace, so the part elements inherit it.
        call.append_attribute("xmlns") = operation.ns.toUtf8().constData();
    }
    for (qsizetype i = 0; i < operation.parts.size(); ++i) {
        pugi::xml_node part = call.append_child(operation.parts.at(i).toUtf8().constData());
        const QString value = i < arguments.size() ? argumentText(arguments.at(i)) : QString();
        // The text is set unescaped; pugixml escapes characters such as < and & when it saves.
        part.append_child(pugi::node_pcdata).set_value(value.toUtf8().constData());
    }
    struct Writer : pugi::xml_writer {
        QByteArray bytes;
        void write(const void* data, size_t size) override {
            bytes.append(static_cast<const char*>(data), qsizetype(size));
        }
    } writer;
    // Raw format adds no indentation or line breaks, so the bytes hold no text beyond the values.
    // The encoding must agree with the declaration written above.
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    // A reader turns every CR LF into LF; a character reference keeps the text's CR as it is.
    return writer.bytes.replace("\r", "&#13;");
}

// Returns the text of the first element inside the answer element: an AddResponse holding an
// AddResult of 5 gives "5". A Fault is thrown instead of returned.
QString SoapEnvelope::result(const QByteArray& answer) {
    const pugi::xml_document doc = parseUntrustedXml(answer);
    const pugi::xml_node envelope = firstElement(doc, QStringLiteral("Envelope"));
    // The namespace is checked too, so an envelope of another SOAP version is refused even though
    // its element has the same name.
    if (!envelope || elementNamespace(envelope) != QLatin1String(SoapEnvelopeNs))
        throw badAnswer(QStringLiteral("no SOAP envelope"));
    const pugi::xml_node body = firstElement(envelope, QStringLiteral("Body"));
    // A missing Body gives a null node here as well, so it is reported like an empty one.
    const pugi::xml_node answerElement = firstElement(body);
    if (!answerElement) throw badAnswer(QStringLiteral("an empty SOAP body"));
    if (localName(answerElement) == QLatin1String("Fault")) {
        // Bounded, because this text ends up in an error message and the server decides its
        // length.
        const QString text = boundedOwnText(firstElement(answerElement, QStringLiteral("faultstring")));
        const QString code = boundedOwnText(firstElement(answerElement, QStringLiteral("faultcode")));
        throw Failure(SoapFailure::Fault, text.isEmpty() ? QStringLiteral("The server refused the call") : text,
                      QStringLiteral(" Server(%1) ").arg(code));
    }
    // Returned whole and untrimmed, unlike the fault texts. An answer element without children
    // gives an empty string, and text in elements nested deeper is left out.
    return ownText(firstElement(answerElement));
}

SoapClient::SoapClient(SoapSettings settings, QObject* parent)
    : QObject(parent), manager_(new QNetworkAccessManager(this)) {
    // A followed redirect would lead to an address that checkScheme() has not seen, so redirects
    // are left alone.
    manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    setSettings(std::move(settings));
}

void SoapClient::setSettings(SoapSettings settings) {
    settings_ = std::move(settings);
    // Qt takes a timeout of zero as none at all, and a server that stays silent would then block
    // the caller. Zero and negative values become 300000 ms, five minutes.
    if (settings_.timeoutMs <= 0) settings_.timeoutMs = 300000;
    applyProxy();
}

void SoapClient::applyProxy() {
    if (settings_.useProxy) {
        manager_->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, settings_.proxyHost, settings_.proxyPort,
                                         settings_.proxyUser, settings_.proxyPassword));
    } else {
        // Set explicitly, because the manager would otherwise use the proxy configured for the
        // application.
        manager_->setProxy(QNetworkProxy::NoProxy);
    }
}

SoapClient::~SoapClient() { cancel(); }

// Throws until an Init() has succeeded. The reference is to the member, whose content the next
// successful Init() replaces.
const ServiceDescription& SoapClient::description() const {
    if (!description_) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The service description was not read"));
    return *description_;
}

void SoapClient::cancel() {
    if (reply_) {
        // An aborted reply carries the same error as one that timed out; the flag lets exchange()
        // tell them apart. With no request running, cancel() does nothing.
        cancelled_ = true;
        reply_->abort();
    }
}

// The order of the tests matters: https passes at once, schemes other than http are refused
// whatever the settings say, and requireTls goes before allowPlainHttp when both are set.
void SoapClient::checkScheme(const QUrl& url) const {
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return;
    if (scheme != QLatin1String("http"))
        throw Failure(SoapFailure::InsecureRefused, QStringLiteral("Only https and http addresses can be used"));
    if (settings_.requireTls)
        throw Failure(SoapFailure::InsecureRefused,
                      QStringLiteral("The connection settings ask for a secure transport: use an https address"));
    if (!settings_.allowPlainHttp)
        throw Failure(SoapFailure::InsecureRefused, QStringLiteral("Plain http was not allowed for this server"));
}

void SoapClient::Init(const QUrl& wsdlUrl) {
    traced("SoapClient.Init", [&] {
        QUrl service = wsdlUrl;
        service.setQuery(QString());
        // An empty body makes exchange() send a GET.
        const QByteArray wsdl = exchange(wsdlUrl, {}, {});
        // In the test below, port() is -1 for a URL that names no port. An endpoint with an
        // explicit :443 therefore differs from a service URL without it, and the service URL is
        // used.
        ServiceDescription description = ServiceDescription::parse(wsdl, wsdlUrl);
        // An endpoint elsewhere than the description's own server would take the
        // credentials there: keep the service's own URL then.
        if (description.endpoint.scheme() != service.scheme() || description.endpoint.host() != service.host() ||
            description.endpoint.port() != service.port())
            description.endpoint = service;
        // The members are set after everything that can throw, so a failed Init() leaves the
        // earlier description in use.
        serviceUrl_ = service;
        description_ = std::move(description);
    });
}

// Blocks until the answer is there, while the event loop inside exchange() goes on handling other
// events.
QString SoapClient::Call(const QString& operation, const QVariantList& arguments) {
    return traced("SoapClient.Call", [&] {
        const std::optional<SoapOperation> op = description().operation(operation);
        if (!op)
            throw Failure(SoapFailure::NoOperation, QStringLiteral("The server offers no operation %1").arg(operation));
        const QByteArray answer = exchange(description_->endpoint, SoapEnvelope::request(*op, arguments), op->action);
        return SoapEnvelope::result(answer);
    });
}

// Sends one request and returns the bytes of the answer. The outcome is judged only after reply_
// has been cleared, and the order of the checks decides which failure is reported.
QByteArray SoapClient::exchange(const QUrl& url, const QByteArray& body, const QString& action) {
    // The loop below lets slots run, so a second call can arrive while the first still waits. It
    // is refused, because there is one reply_ and one set of flags.
    if (reply_) throw Failure(SoapFailure::Busy, QStringLiteral("A call to the server is already running"));
    checkScheme(url);

    QNetworkRequest request(url);
    // Qt restarts this timer when data moves, so it limits the silence and not the whole duration:
    // a slow but steady answer is not cut off.
    request.setTransferTimeout(settings_.timeoutMs);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // The extra authorities are added to the default ones and do not replace them.
    if (!settings_.extraAuthorities.isEmpty()) tls.addCaCertificates(settings_.extraAuthorities);
    request.setSslConfiguration(tls);

    // The flags may still be set from an earlier request and would condemn this one.
    cancelled_ = false;
    tooLarge_ = false;
    // Filled by reference from the sslErrors handler, so it has to live in this function until the
    // waiting is over.
    QStringList certificateErrors;
    if (body.isEmpty()) {
        reply_ = manager_->get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
        // SOAP 1.1 wants the action in quotes; an empty action is sent as an empty pair.
        request.setRawHeader("SOAPAction", '"' + action.toUtf8() + '"');
        reply_ = manager_->post(request, body);
    }
    // A local copy, because reply_ is cleared before the result is read.
    QNetworkReply* reply = reply_;
    const qint64 limit = settings_.maxAnswerBytes;
    connect(reply, &QNetworkReply::downloadProgress, reply, [this, reply, limit](qint64 received, qint64 total) {
        // Stops as soon as the announced size is too large, without waiting for the bytes: with a
        // limit of 1000, an announced 5000 aborts at the first report. An unknown size is reported
        // as -1 and does not trigger it.
        if (received > limit || total > limit) {
            tooLarge_ = true;
            reply->abort();
        }
    });
    // The errors are only noted for the message. As ignoreSslErrors() is not called, the
    // connection still fails.
    connect(reply, &QNetworkReply::sslErrors, reply, [&certificateErrors](const QList<QSslError>& errors) {
        for (const QSslError& e : errors) certificateErrors.append(e.errorString());
    });

    Q_EMIT busyChanged(true);
    // A reply that has already finished emits no further finished signal, and the loop would wait
    // for it without end.
    if (!reply->isFinished()) {
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Cleared before anything below can throw; otherwise every later call would be refused as
    // busy. deleteLater() keeps the reply readable for the rest of this function.
    reply_ = nullptr;
    reply->deleteLater();
    Q_EMIT busyChanged(false);

    // These two come first because both end in an abort, which the test for OperationCanceledError
    // below would report as a timeout.
    if (cancelled_) throw Failure(SoapFailure::Cancelled, QStringLiteral("The call to the server was cancelled"));
    if (tooLarge_)
        throw Failure(SoapFailure::TooLarge,
                      QStringLiteral("The server's answer is larger than %1 bytes").arg(settings_.maxAnswerBytes));
    const QNetworkReply::NetworkError error = reply->error();
    if (!certificateErrors.isEmpty() || error == QNetworkReply::SslHandshakeFailedError) {
        throw Failure(
            SoapFailure::Certificate,
            QStringLiteral("The server's certificate cannot be trusted: %1")
                .arg(certificateErrors.isEmpty() ? boundedServerText(reply->errorString())
                                                 : boundedServerText(certificateErrors.join(QStringLiteral("; ")))));
    }
    // A transfer timeout can show up as a cancelled operation; the other aborts were sorted out
    // above. A setting of 1500 ms is reported as 1.5 seconds.
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
        throw Failure(SoapFailure::TimedOut,
                      QStringLiteral("The server did not answer within %1 seconds").arg(settings_.timeoutMs / 1000.0));
    const QByteArray answer = reply->readAll();
    // Measures the bytes actually read, in case the progress handler did not stop the transfer.
    if (answer.size() > limit)
        throw Failure(SoapFailure::TooLarge,
                      QStringLiteral("The server's answer is larger than %1 bytes").arg(settings_.maxAnswerBytes));
    // Without an HTTP answer the attribute is missing and the status is 0, which separates a
    // refusing server from an unreachable one below.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // SOAP 1.1 sends faults with status 500: the envelope tells what happened.
    if (error == QNetworkReply::NoError || (status == 500 && !answer.isEmpty())) return answer;
    if (status != 0)
        throw Failure(
            SoapFailure::Transport,
            QStringLiteral("The server answered HTTP %1 %2")
                .arg(status)
                .arg(boundedServerText(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())));
    throw Failure(SoapFailure::Transport,
                  QStringLiteral("The server cannot be reached: %1").arg(boundedServerText(reply->errorString())));
}
