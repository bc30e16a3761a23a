#pragma once
// A process server for tests, on 127.0.0.1 only: it speaks the protocol of
// docs/server-protocol.md over HTTP (or HTTPS with the test certificate), keeps its processes
// in memory and can be told to misbehave on the next call. It runs on the test's own thread:
// the client's waiting loop serves it.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

class StubProcessServer : public QObject {
    Q_OBJECT
public:
    // Echo: a fault whose text is the request as it came, as some servers report a bad call.
    enum class Misbehaviour { None, Fault, Silent, Garbage, Oversized, NotFound, Echo };

    // tls: serve HTTPS with tests/support/data/server.pem, signed by the test authority.
    explicit StubProcessServer(bool tls = false, QObject* parent = nullptr);
    ~StubProcessServer() override;

    // The server's address as a user types it ("http://127.0.0.1:port/bpm").
    QString url() const;
    // The test authority that signed the server's certificate.
    static QString authorityPath();

    void addUser(const QString& user, const QString& password, const QString& displayName);
    void addOrganization(const QString& id, const QString& name, const QString& uoId);
    // A profile definition that GetProfiles lists; profilesAnswer, when set, is answered instead.
    void addProfile(const QString& id, const QString& description) { profiles_.append({id, description}); }
    QString profilesAnswer;

    // The next SOAP call (not the service description) misbehaves; later calls are normal.
    void misbehaveNext(Misbehaviour how, const QString& faultText = QStringLiteral("The server refused the call"));
    // The next call of this operation is refused with a fault of this text.
    void refuseNext(const QString& operation, const QString& faultText) { refusals_[operation] = faultText; }
    // Every call misbehaves, the service description too.
    void misbehaveAlways(Misbehaviour how) { always_ = how; }
    // When set, answers go out in pieces of this many bytes, one each millisecond.
    qsizetype trickleBytes = 0;

    struct Request {
        QString method;  // GET or POST
        QString path;    // with the query
        QString action;  // the SOAPAction header, without quotes
        QByteArray body;
    };
    QList<Request> requests;         // every request received, in order
    QStringList operations() const;  // the operations of the POSTs, in order

    struct Version {
        qint32 number = 0;
        QString name;
        QString document;
        bool active = false;
        QString user;
        QString organizations;  // the organisation set of the document's record for this server
        QStringList descriptions;
    };
    struct Process {
        QString name;
        QList<Version> versions;
    };
    QMap<qint32, Process> processes;
    QStringList sessions;  // open sessions
    // The answer of the document-type service (/UsrSync/VerticalsLicense.asmx), sent as given.
    QByteArray verticalsReply = "<Verticals/>";

private:
    void onConnection();
    void onReadable(QTcpSocket* socket);
    QByteArray answer(const Request& request);
    QByteArray operate(const QString& operation, const QStringList& arguments);
    QByteArray wsdl(const QString& servicePath) const;

    QTcpServer* server_ = nullptr;
    bool tls_ = false;
    QMap<QTcpSocket*, QByteArray> pending_;
    Misbehaviour next_ = Misbehaviour::None;
    Misbehaviour always_ = Misbehaviour::None;
    QString faultText_;
    QMap<QString, QString> refusals_;
    struct User {
        QString password;
        QString displayName;
    };
    QMap<QString, User> users_;
    QMap<QString, QString> sessionUsers_;
    QList<QStringList> organizations_;
    QList<QStringList> profiles_;
    qint32 lastProcessId_ = 0;
    int sessionCounter_ = 0;
};
