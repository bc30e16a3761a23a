/*
 * Runs a small SOAP server inside the test process, over HTTP or HTTPS on a local port. Bytes
 * gather per socket in onReadable() until a request is complete; it is then recorded and either
 * met with a requested misbehaviour or passed to answer(), which serves a service description or
 * unwraps the call for operate(). The operations work on in-memory users, sessions and processes,
 * so a Logon must come before the other calls of operate(). A refusal is thrown as a Fault and
 * becomes a SOAP fault with status 500. It is driven by signals, so the thread it lives in must
 * run an event loop.
 */
#include "StubProcessServer.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <pugixml.hpp>

namespace {

// Used both in the service description and to check the action of each call, so the two cannot
// drift apart.
const char* const Namespace = "urn:procyra:process-server";

// One operation as the service description lists it. The order of the parts matters: operate()
// reads the arguments by position, not by name.
struct OperationShape {
    const char* name;
    QStringList parts;
};

// The operations of the process service. For the three that publish, the positions are session 0,
// processId 1, version 2, name 3, document 4 and active 5, which are the indexes operate() uses.
const QList<OperationShape>& shapes() {
    static const QStringList publish{"session", "processId", "version", "name", "document", "active"};
    static const QList<OperationShape> list{
        {"Logon", {"user", "password"}},
        {"Logoff", {"session"}},
        {"GetConnectedUser", {"session"}},
        {"GetNewProcessId", {"session"}},
        {"GetNextVersion", {"session", "processId"}},
        {"PublishProcess", publish},
        {"PublishVersion", publish},
        {"UpdateVersion", publish},
        {"DeleteVersion", {"session", "processId", "version"}},
        {"SetActiveVersion", {"session", "processId", "version", "active"}},
        {"GetProcesses", {"session"}},
        {"GetProcess", {"session", "processId"}},
        {"GetProcessVersion", {"session", "processId", "version"}},
        {"GetServerOrganizations", {"session"}},
        {"GetProfiles", {"session"}},
    };
    return list;
}

// Writes without declaration or indentation, so the result can be put inside another document and
// gains no white space.
QByteArray serialise(const pugi::xml_document& doc) {
    struct Writer : pugi::xml_writer {
        QByteArray bytes;
        void write(const void* data, size_t size) override {
            bytes.append(static_cast<const char*>(data), qsizetype(size));
        }
    } writer;
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    // An XML parser turns a bare carriage return into a line feed, but keeps one written as a
    // character reference.
    return writer.bytes.replace("\r", "&#13;");  // line ends come back as they were sent
}

// Clients choose their own prefixes, so names are compared without them: "soap:Body" gives "Body".
// With no colon, indexOf gives -1 and mid(0) returns the whole name.
QString localName(const pugi::xml_node& node) {
    const QString name = QString::fromUtf8(node.name());
    return name.mid(name.indexOf(QLatin1Char(':')) + 1);
}

QByteArray envelope(const QByteArray& bodyContent) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" +
           bodyContent + "</soap:Body></soap:Envelope>";
}

// The organisation set of the document's publication record for the server at url, as XML text:
// what a server keeps with the version it receives.
QString recordedOrganizations(const QString& document, const QString& url) {
    // The first publication whose address equals url, apart from case and outer blanks, decides.
    // If it has no organisation set, the result is empty and later publications are not tried. A
    // document that does not parse gives an empty result too.
    pugi::xml_document doc;
    if (!doc.load_string(document.toUtf8().constData())) return {};
    for (const pugi::xpath_node& n : doc.select_nodes("//Publication")) {
        if (QString::fromUtf8(n.node().child("ServerUrl").text().get()).trimmed().compare(url, Qt::CaseInsensitive))
            continue;
        const pugi::xml_node organizations = n.node().child("Organizations");
        if (!organizations) return {};
        pugi::xml_document copy;
        copy.append_copy(organizations);
        return QString::fromUtf8(serialise(copy));
    }
    return {};
}

// Thrown by answer() and operate() to refuse a request; onReadable() catches it and sends the text
// as the fault string.
struct Fault {
    QString text;
};

// The text is stored raw; pugixml escapes it on saving, so callers must not escape it themselves.
void add(pugi::xml_node parent, const char* name, const QString& text) {
    parent.append_child(name).append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
}

}  // namespace

// Listens at once, so url() is usable as soon as the object exists. The server object is a child
// of this one and goes with it.
StubProcessServer::StubProcessServer(bool tls, QObject* parent) : QObject(parent), tls_(tls) {
    if (tls) {
        auto* secure = new QSslServer(this);
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        QFile certFile(QStringLiteral(PROCYRA_TEST_DATA "/server.pem"));
        QFile keyFile(QStringLiteral(PROCYRA_TEST_DATA "/server.key"));
        certFile.open(QIODevice::ReadOnly);
        keyFile.open(QIODevice::ReadOnly);
        config.setLocalCertificate(QSslCertificate(certFile.readAll()));
        config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
        config.setPeerVerifyMode(QSslSocket::VerifyNone);  // clients are not asked for certificates
        secure->setSslConfiguration(config);
        server_ = secure;
    } else {
        server_ = new QTcpServer(this);
    }
    // A TLS connection joins the queue only after its handshake, so this signal is used and not
    // newConnection, which does not wait for that.
    connect(server_, &QTcpServer::pendingConnectionAvailable, this, &StubProcessServer::onConnection);
    // Port 0 lets the system pick a free port, so several servers can run side by side; url()
    // reads the chosen one back.
    server_->listen(QHostAddress::LocalHost, 0);
}

StubProcessServer::~StubProcessServer() = default;

QString StubProcessServer::url() const {
    return QStringLiteral("%1://127.0.0.1:%2/bpm")
        .arg(tls_ ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(server_->serverPort());
}

QString StubProcessServer::authorityPath() { return QStringLiteral(PROCYRA_TEST_DATA "/authority.pem"); }

void StubProcessServer::addUser(const QString& user, const QString& password, const QString& displayName) {
    users_[user] = {password, displayName};
}

void StubProcessServer::addOrganization(const QString& id, const QString& name, const QString& uoId) {
    organizations_.append({id, name, uoId});
}

// Applies to one POST only. Requests for the service description do not use it up, so a client
// that reads the description first still meets it at its call.
void StubProcessServer::misbehaveNext(Misbehaviour how, const QString& faultText) {
    next_ = how;
    faultText_ = faultText;
}

// The names of the operations called, in order, taken from the last part of the action:
// "urn:procyra:process-server/Logon" gives "Logon". Calls that were refused or misbehaved are
// included, since each request is recorded before it is answered.
QStringList StubProcessServer::operations() const {
    QStringList list;
    for (const Request& r : requests) {
        if (r.method == QLatin1String("POST")) list.append(r.action.section(QLatin1Char('/'), -1));
    }
    return list;
}

void StubProcessServer::onConnection() {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Without this the buffer would outlive its socket, and a new socket at the same address
        // would start with old bytes.
        connect(socket, &QObject::destroyed, this, [this, socket] { pending_.remove(socket); });
    }
}

// Called for every piece that arrives. Until the headers and the announced body are complete it
// only collects; then it handles one request, and the connection ends with the answer.
void StubProcessServer::onReadable(QTcpSocket* socket) {
    QByteArray& buffer = pending_[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) return;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    Request request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = QString::fromLatin1(first.value(0));
    request.path = QString::fromLatin1(first.value(1));
    qsizetype length = 0;
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        // Header names do not depend on case, so they are compared in lower case. A request
        // without a Content-Length counts as having no body.
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") length = value.toLongLong();
        if (name == "soapaction") request.action = QString::fromUtf8(value).remove(QLatin1Char('"'));
    }
    // With the headers ending at 200 and a length of 50, the request is complete at 254 bytes:
    // 200, the 4 of the blank line, and the body.
    if (buffer.size() < headerEnd + 4 + length) return;
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.clear();
    // Recorded before any misbehaviour, so a test can check even a request that got no answer.
    requests.append(request);

    // A standing misbehaviour wins over the one set for the next call, which then stays waiting;
    // it also hits GET requests.
    Misbehaviour how = always_;
    if (how == Misbehaviour::None && request.method == QLatin1String("POST")) {
        how = next_;
        next_ = Misbehaviour::None;
    }
    QByteArray status = "200 OK";
    QByteArray body;
    bool withLength = true;
    switch (how) {
    case Misbehaviour::Silent:
        return;  // the client waits until its time-out
    // The status stays 200, so only the body shows the client that this is no SOAP answer.
    case Misbehaviour::Garbage:
        body = "<html><body>Service Unavailable";
        break;
    case Misbehaviour::NotFound:
        status = "404 Not Found";
        body = "not here";
        break;
    case Misbehaviour::Oversized: {
        // A valid answer, only too large, and sent without a length so the client must count.
        body = envelope("<LogonResponse xmlns=\"urn:procyra:process-server\"><LogonResult>" +
                        QByteArray(1024 * 1024, 'x') + "</LogonResult></LogonResponse>");
        withLength = false;
        break;
    }
    case Misbehaviour::Fault:
        status = "500 Internal Server Error";
        body = envelope("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>" +
                        faultText_.toHtmlEscaped().toUtf8() + "</faultstring></soap:Fault>");
        break;
    // Sends the request back inside the fault text, so whatever the client sent, a password
    // included, turns up in the message it receives.
    case Misbehaviour::Echo:
        status = "500 Internal Server Error";
        body = envelope("<soap:Fault><faultcode>soap:Client</faultcode><faultstring>Bad request: " +
                        QString::fromUtf8(request.body).toHtmlEscaped().toUtf8() + "</faultstring></soap:Fault>");
        break;
    case Misbehaviour::None:
        try {
            body = answer(request);
        } catch (const Fault& fault) {
            status = "500 Internal Server Error";
            body = envelope("<soap:Fault><faultcode>soap:Client</faultcode><faultstring>" +
                            fault.text.toHtmlEscaped().toUtf8() + "</faultstring></soap:Fault>");
        }
        break;
    }
    QByteArray head = "HTTP/1.1 " + status + "\r\nContent-Type: text/xml; charset=utf-8\r\nConnection: close\r\n";
    // Without a length, the end of the connection marks the end of the body.
    if (withLength) head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    const QByteArray whole = head + "\r\n" + body;
    if (trickleBytes <= 0) {
        socket->write(whole);
        // Qt closes the connection only after the pending bytes are written, so the answer is not
        // cut off.
        socket->disconnectFromHost();
        return;
    }
    auto* pieces = new QTimer(socket);  // ends with the socket when the client hangs up
    // Sends one piece per tick. For 250 bytes in pieces of 100 the ticks send 100, 100 and 50:
    // mid() stops at the end, sent reaches 300, and the timer ends. The counter lives in the
    // lambda, hence mutable, and the piece size is copied, so changing trickleBytes later does not
    // affect an answer under way.
    connect(pieces, &QTimer::timeout, socket,
            [socket, pieces, whole, piece = trickleBytes, sent = qsizetype(0)]() mutable {
                socket->write(whole.mid(sent, piece));
                sent += piece;
                if (sent < whole.size()) return;
                pieces->stop();
                socket->disconnectFromHost();
            });
    pieces->start(1);
}

// Turns one request into the body of a successful answer, or throws a Fault. A GET is matched by
// the end of its path; for a POST the path is not looked at, only the body and the action.
QByteArray StubProcessServer::answer(const Request& request) {
    if (request.method == QLatin1String("GET")) {
        for (const char* service : {"/UsrSync/ProcessSync.asmx", "/UsrSync/VerticalsLicense.asmx"}) {
            if (request.path.endsWith(QLatin1String(service) + QLatin1String("?wsdl")))
                return wsdl(QLatin1String(service));
        }
        throw Fault{QStringLiteral("No such service")};
    }
    pugi::xml_document doc;
    if (!doc.load_buffer(request.body.constData(), size_t(request.body.size())))
        throw Fault{QStringLiteral("The request is not XML")};
    pugi::xml_node call;
    // By default pugixml leaves out the declaration, so the first child is the envelope, and its
    // children are searched for the body, since a header may come before it.
    for (pugi::xml_node n = doc.first_child().first_child(); n; n = n.next_sibling()) {
        if (localName(n) == QLatin1String("Body")) call = n.first_child();
    }
    QStringList arguments;
    // Only the order of the arguments counts; their element names are not checked against the
    // service description.
    for (pugi::xml_node a = call.first_child(); a; a = a.next_sibling())
        arguments.append(QString::fromUtf8(a.text().get()));
    const QString operation = localName(call);
    // The action header and the element in the body must name the same operation. A request
    // without a body element leaves the operation empty and normally ends here too.
    if (request.action != QLatin1String(Namespace) + QLatin1Char('/') + operation)
        throw Fault{QStringLiteral("The action does not match the operation")};
    // A refusal is used up by one call, and comes before the operation runs, so a refused call
    // changes nothing in the stored data.
    if (refusals_.contains(operation)) throw Fault{refusals_.take(operation)};
    // The verticals call belongs to the other service and needs no session, so it must not reach
    // operate().
    const QByteArray result =
        operation == QLatin1String("GetXmlVerticalsAndImages") ? verticalsReply : operate(operation, arguments);
    pugi::xml_document out;
    pugi::xml_node response = out.append_child((operation + QStringLiteral("Response")).toUtf8().constData());
    response.append_attribute("xmlns") = Namespace;
    // The result is set as text: an XML result is escaped and travels as a string, as the
    // description declares it, and the client has to parse it a second time.
    response.append_child((operation + QStringLiteral("Result")).toUtf8().constData())
        .append_child(pugi::node_pcdata)
        .set_value(result.constData());
    return envelope(serialise(out));
}

// Carries out one operation on the stored data. Missing arguments read as empty text or as 0,
// because value() and toInt() do not fail.
QByteArray StubProcessServer::operate(const QString& operation, const QStringList& args) {
    if (operation == QLatin1String("Logon")) {
        const auto user = users_.constFind(args.value(0));
        if (user == users_.constEnd() || user->password != args.value(1))
            throw Fault{QStringLiteral("The user name or the password is wrong")};
        // The counter keeps sessions apart when the same user logs on twice; the hash of the name
        // is only added in hexadecimal.
        const QString session = QStringLiteral("S%1-%2").arg(++sessionCounter_).arg(qHash(args.value(0)), 0, 16);
        sessions.append(session);
        sessionUsers_[session] = args.value(0);
        return session.toUtf8();
    }
    const QString session = args.value(0);
    // Every operation below needs a session that is still listed; an unknown operation without one
    // gets this fault rather than the one at the end.
    if (!sessions.contains(session)) throw Fault{QStringLiteral("The session is not valid")};
    const qint32 id = args.value(1).toInt();
    const qint32 version = args.value(2).toInt();
    const auto findProcess = [&]() -> Process& {
        // Checked first because operator[] would add an empty process under an unknown id.
        if (!processes.contains(id)) throw Fault{QStringLiteral("No process %1").arg(id)};
        return processes[id];
    };
    const auto findVersion = [&](Process& p) -> qsizetype {
        for (qsizetype i = 0; i < p.versions.size(); ++i) {
            if (p.versions.at(i).number == version) return i;
        }
        throw Fault{QStringLiteral("No version %1 of process %2").arg(version).arg(id)};
    };
    // Builds the version from the call's arguments and either replaces the stored one with that
    // number or appends it. Replacing puts in a whole new record, so descriptions set on the old
    // one are not carried over.
    const auto publish = [&](Process& p, bool replace) {
        Version v;
        v.number = version;
        v.name = args.value(3);
        v.document = args.value(4);
        v.active = args.value(5) == QLatin1String("1");
        v.user = sessionUsers_[session];
        // The organisations are no argument of their own: they are read from the document's
        // publication record for this very server, so that record must hold the address as url()
        // gives it.
        v.organizations = recordedOrganizations(args.value(4), url());
        // Publishing an active version switches the others off, so it becomes the only active one
        // of its process.
        if (v.active) {
            for (Version& other : p.versions) other.active = false;
        }
        if (replace) {
            p.versions[findVersion(p)] = v;
        } else {
            for (const Version& other : p.versions) {
                if (other.number == version) throw Fault{QStringLiteral("Version %1 exists already").arg(version)};
            }
            p.versions.append(v);
        }
    };
    // The process list the three reading operations share. An onlyVersion of 0 means all versions.
    // The ids must exist, because processes[pid] would create a missing one.
    const auto processesXml = [&](const QList<qint32>& ids, bool withDocument, qint32 onlyVersion) {
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child("Processes");
        for (const qint32 pid : ids) {
            const Process& p = processes[pid];
            pugi::xml_node node = root.append_child("Process");
            add(node, "Id", QString::number(pid));
            add(node, "Name", p.name);
            pugi::xml_node versions = node.append_child("Versions");
            for (const Version& v : p.versions) {
                if (onlyVersion && v.number != onlyVersion) continue;
                pugi::xml_node vn = versions.append_child("Version");
                add(vn, "Number", QString::number(v.number));
                add(vn, "Name", v.name);
                // A version without descriptions still gets one empty element, so that the element
                // is present in every version.
                if (v.descriptions.isEmpty()) add(vn, "Description", QString());
                for (const QString& d : v.descriptions) add(vn, "Description", d);
                // Date and time are constants, so these fields do not depend on when the test
                // runs.
                add(vn, "Date", QStringLiteral("46036"));
                add(vn, "Time", QStringLiteral("4375"));
                add(vn, "Active", v.active ? QStringLiteral("1") : QStringLiteral("0"));
                pugi::xml_node user = vn.append_child("User");
                add(user, "DisplayName", users_.value(v.user).displayName);
                add(user, "UserId", v.user);
                // The stored organisations are XML text and are added as text, so they arrive
                // escaped inside this element.
                add(vn, "Organizations", v.organizations);
                if (withDocument) add(vn, "Document", v.document);
            }
        }
        return serialise(doc);
    };

    if (operation == QLatin1String("Logoff")) {
        // Only the list of valid sessions shrinks; that list is what the check above consults.
        sessions.removeAll(session);
        return {};
    }
    if (operation == QLatin1String("GetConnectedUser")) {
        pugi::xml_document doc;
        pugi::xml_node user = doc.append_child("User");
        const QString name = sessionUsers_[session];
        add(user, "DisplayName", users_.value(name).displayName);
        add(user, "UserId", name);
        add(user, "Name", name);
        add(user, "OrgId", QStringLiteral("ORG1"));
        add(user, "UOId", QStringLiteral("UO1"));
        add(user, "PrfId", QStringLiteral("Analyst"));
        return serialise(doc);
    }
    // Each call gives a fresh number but reserves nothing: with the counter at 0 the answer is
    // 101, then 102. Ids already stored are not looked at.
    if (operation == QLatin1String("GetNewProcessId")) return QByteArray::number(++lastProcessId_ + 100);
    if (operation == QLatin1String("GetNextVersion")) {
        // One above the highest number, not the first gap: versions 1 and 4 give 5. An unknown
        // process gives 1.
        qint32 next = 1;
        if (processes.contains(id)) {
            for (const Version& v : processes[id].versions) next = qMax(next, v.number + 1);
        }
        return QByteArray::number(next);
    }
    if (operation == QLatin1String("PublishProcess")) {
        if (processes.contains(id)) throw Fault{QStringLiteral("Process %1 exists already").arg(id)};
        Process p;
        // The process gets its name here only; later versions carry their own names and do not
        // rename it.
        p.name = args.value(3);
        publish(p, false);
        processes[id] = p;
        return {};
    }
    if (operation == QLatin1String("PublishVersion")) {
        publish(findProcess(), false);
        return {};
    }
    if (operation == QLatin1String("UpdateVersion")) {
        publish(findProcess(), true);
        return {};
    }
    if (operation == QLatin1String("DeleteVersion")) {
        Process& p = findProcess();
        // The process itself stays, even when its last version is removed.
        p.versions.removeAt(findVersion(p));
        return {};
    }
    if (operation == QLatin1String("SetActiveVersion")) {
        Process& p = findProcess();
        // Looked up before any flag changes, so an unknown version is refused with the old active
        // one intact. An argument other than "1" leaves the process with no active version.
        const qsizetype index = findVersion(p);
        for (Version& v : p.versions) v.active = false;
        p.versions[index].active = args.value(3) == QLatin1String("1");
        return {};
    }
    if (operation == QLatin1String("GetProcesses")) return processesXml(processes.keys(), false, 0);
    if (operation == QLatin1String("GetProcess")) {
        // A process the server does not know (any more) is an empty list, not a fault.
        return processesXml(processes.contains(id) ? QList<qint32>{id} : QList<qint32>{}, false, 0);
    }
    if (operation == QLatin1String("GetProcessVersion")) {
        Process& p = findProcess();
        // Called only for its fault: without it, an unknown version would come back as a process
        // with an empty version list.
        findVersion(p);
        return processesXml({id}, true, version);
    }
    if (operation == QLatin1String("GetServerOrganizations")) {
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child("Organizations");
        for (const QStringList& o : organizations_) {
            pugi::xml_node node = root.append_child("Organization");
            add(node, "Id", o.value(0));
            add(node, "Name", o.value(1));
            add(node, "UOId", o.value(2));
        }
        return serialise(doc);
    }
    if (operation == QLatin1String("GetProfiles")) {
        // A text set by the test replaces the generated list and is sent as it stands, so
        // malformed answers can be tried.
        if (!profilesAnswer.isEmpty()) return profilesAnswer.toUtf8();
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child("Profiles");
        for (const QStringList& p : profiles_) {
            pugi::xml_node properties = root.append_child("ProfDefinition").append_child("Properties");
            add(properties, "ProfId", p.value(0));
            add(properties, "ProfDescription", p.value(1));
        }
        return serialise(doc);
    }
    throw Fault{QStringLiteral("No operation %1").arg(operation)};
}

// Describes one service as a client would read it: per operation a request element, a response
// element, two messages, a port operation and a binding operation, tied together by the
// operation's name. Each new entry in shapes() therefore appears here by itself, but also needs
// its branch in operate().
QByteArray StubProcessServer::wsdl(const QString& servicePath) const {
    QByteArray types, messages, portOps, bindingOps;
    static const QList<OperationShape> verticals{{"GetXmlVerticalsAndImages", {}}};
    // The path picks the operations: the verticals service has a single one without arguments, any
    // other path gets the full list.
    const bool documentTypes = servicePath.contains(QLatin1String("Verticals"));
    for (const OperationShape& op : documentTypes ? verticals : shapes()) {
        const QByteArray name(op.name);
        types += "<s:element name=\"" + name + "\"><s:complexType><s:sequence>";
        for (const QString& part : op.parts) types += "<s:element name=\"" + part.toUtf8() + "\" type=\"s:string\"/>";
        types += "</s:sequence></s:complexType></s:element>";
        types += "<s:element name=\"" + name + "Response\"><s:complexType><s:sequence><s:element name=\"" + name +
                 "Result\" type=\"s:string\"/></s:sequence></s:complexType></s:element>";
        messages += "<wsdl:message name=\"" + name + "In\"><wsdl:part name=\"parameters\" element=\"tns:" + name +
                    "\"/></wsdl:message>";
        messages += "<wsdl:message name=\"" + name + "Out\"><wsdl:part name=\"parameters\" element=\"tns:" + name +
                    "Response\"/></wsdl:message>";
        portOps += "<wsdl:operation name=\"" + name + "\"><wsdl:input message=\"tns:" + name +
                   "In\"/><wsdl:output message=\"tns:" + name + "Out\"/></wsdl:operation>";
        // The action is written just as answer() rebuilds it from namespace and operation name; a
        // change on one side alone would make every call fail.
        bindingOps +=
            "<wsdl:operation name=\"" + name + "\"><soap:operation soapAction=\"" + Namespace + "/" + name +
            "\" style=\"document\"/><wsdl:input><soap:body use=\"literal\"/></wsdl:input><wsdl:output><soap:body "
            "use=\"literal\"/></wsdl:output></wsdl:operation>";
    }
    // Contains the port picked at start, so a client that takes the address from the description
    // comes back to this server.
    const QByteArray location = (url() + servicePath).toUtf8();
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" "
           "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" xmlns:s=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:tns=\"" +
           QByteArray(Namespace) + "\" targetNamespace=\"" + Namespace +
           "\">"
           "<wsdl:types><s:schema elementFormDefault=\"qualified\" targetNamespace=\"" +
           Namespace + "\">" + types + "</s:schema></wsdl:types>" + messages +
           "<wsdl:portType name=\"ProcessSyncSoap\">" + portOps +
           "</wsdl:portType><wsdl:binding name=\"ProcessSyncSoap\" type=\"tns:ProcessSyncSoap\"><soap:binding "
           "transport=\"http://schemas.xmlsoap.org/soap/http\"/>" +
           bindingOps +
           "</wsdl:binding><wsdl:service name=\"ProcessSync\"><wsdl:port name=\"ProcessSyncSoap\" "
           "binding=\"tns:ProcessSyncSoap\"><soap:address location=\"" +
           location + "\"/></wsdl:port></wsdl:service></wsdl:definitions>";
}
