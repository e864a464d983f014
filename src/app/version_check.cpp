/*
 * Builds the addresses of the server's pages and its version query, and compares the version the
 * server answers with the program's own. Version_Checker makes one Http_Client on first use and a
 * Version_Request for each check. Each request is the checker's child. It ends with the reply or
 * with its timer aborting it, emits Finished once, and then deletes itself.
 */
#include "app/version_check.h"

#include "app/session_state.h"

#include <QTimer>
#include <QUrlQuery>

namespace app {

namespace {

QUrl Page(const QUrl& server, const QString& path) {
    QUrl url = server;
    url.setPath(path);
    return url;
}

// The program's code goes under the given key and replaces any query the URL had.
QUrl With_Query(QUrl url, const char* key) {
    QUrlQuery query;
    query.addQueryItem(QString::fromLatin1(key), QString::fromLatin1(Default_SW_Code));
    url.setQuery(query);
    return url;
}

} // namespace

QUrl Maker_Server_Url() {
    return QUrl(QStringLiteral("https://%1").arg(QString::fromLatin1(Maker_Host)));
}

QUrl Download_Page_Url(const QUrl& server) {
    QUrl url = Page(server, QStringLiteral("/Home/download/download.asp"));
    url.setFragment(QStringLiteral("VD20417"));
    return url;
}

QUrl Home_Page_Url(const QUrl& server) {
    return With_Query(Page(server, QStringLiteral("/HOME/default.asp")), "frompg");
}

QUrl Version_Query_Url(const QUrl& server) {
    return With_Query(Page(server, QStringLiteral("/home/download/GetversionSW.asp")), "nomesw");
}

QString Link_Html(const QUrl& target, const QString& text) {
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(target.toString(QUrl::FullyEncoded).toHtmlEscaped(), text.toHtmlEscaped());
}

// Takes the part after the first blank and reads the digit before the point and the three after it
// as one number: "Ver. 1.234" gives 1234. A non-digit, or fewer than five characters, gives -1.
int Conv_Version(const QString& text) {
    const qsizetype blank = text.indexOf(u' ');
    const QString version = (blank < 0 ? text : text.mid(blank + 1)).trimmed();
    if (version.size() < 5)
        return -1;
    // The second character is the decimal point, whatever the server put there.
    const QString digits = version.left(1) + version.mid(2, 3);
    int number = 0;
    for (const QChar digit : digits) {
        if (digit < u'0' || digit > u'9')
            return -1;
        number = number * 10 + (digit.unicode() - u'0');
    }
    return number;
}

bool Is_Newer_Version(const QString& answer) {
    const QString trimmed = answer.trimmed();
    // An empty answer, or a zero version in any letter case, counts as no newer version. So does
    // -1 on either side.
    if (trimmed.isEmpty() || trimmed.toUpper() == QLatin1String("VER. 0.000"))
        return false;
    const int local = Conv_Version(QString::fromLatin1(SW_Version));
    const int remote = Conv_Version(trimmed);
    return local != -1 && remote != -1 && remote > local;
}

Version_Request::Version_Request(net::Http_Client& client, const QUrl& url, int time_limit_ms,
                                 QObject* parent)
    : QObject(parent), limit_(new QTimer(this)) {
    limit_->setSingleShot(true);
    connect(limit_, &QTimer::timeout, this, &Version_Request::Time_Is_Up);
    reply_ = client.Get(
        url, [this](bool answered, const QByteArray& body) { Reply_Finished(answered, body); });
    limit_->start(time_limit_ms);
}

Version_Request::~Version_Request() = default;

// done_ lets only the first finish count and stops the timer, so Finished is emitted once.
// deleteLater frees the request after that emission returns.
void Version_Request::Reply_Finished(bool answered, const QByteArray& body) {
    if (done_)
        return;
    done_ = true;
    limit_->stop();
    // An error status or a broken connection leaves the answer empty.
    const QString answer = answered ? QString::fromLatin1(body) : QString();
    Q_EMIT Finished(Is_Newer_Version(answer), answered);
    deleteLater();
}

void Version_Request::Time_Is_Up() {
    // The abort finishes the request with an error, which reports "no newer version".
    reply_->Abort();
}

Version_Checker::Version_Checker(QObject* parent) : QObject(parent) {}

// The requests in progress (children) go before the client they were made with.
Version_Checker::~Version_Checker() {
    qDeleteAll(findChildren<Version_Request*>(Qt::FindDirectChildrenOnly));
}

// The client is made on the first check and reused. Requests are children, so the destructor
// deletes those still running before client_.
Version_Request* Version_Checker::Check_Version() {
    if (!client_)
        client_ = net::Network().Make_Http_Client();
    return new Version_Request(*client_, Version_Query_Url(server_), time_limit_ms_, this);
}

} // namespace app
