#include "core/ftp.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <curl/curl.h>

namespace {

struct CurlInit
{
    CurlInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

size_t writeToFile(char *data, size_t size, size_t n, void *file)
{
    auto *f = static_cast<QSaveFile *>(file);
    return size_t(f->write(data, qint64(size * n)));
}

size_t discard(char *, size_t size, size_t n, void *) { return size * n; }

} // namespace

FtpClient::FtpClient(const FtpSettings &settings) : m_s(settings)
{
    static CurlInit init;
}

FtpClient::~FtpClient()
{
    FtpDisconnect();
}

QByteArray FtpClient::url(const QString &path) const
{
    QUrl u;
    u.setScheme(QStringLiteral("ftp"));
    u.setHost(m_s.host);
    u.setPort(m_s.port);
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/')); // stored folders use backslashes
    if (!p.startsWith(QLatin1Char('/')))
        p.prepend(QLatin1Char('/'));
    u.setPath(p);
    return u.toEncoded();
}

void FtpClient::prepare()
{
    CURL *c = static_cast<CURL *>(m_curl);
    curl_easy_reset(c);
    curl_easy_setopt(c, CURLOPT_USERNAME, m_s.user.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, m_s.password.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(m_s.connectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_FTPPORT, m_s.passive ? nullptr : "-");
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // A stalled transfer ends instead of blocking the program for good.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
}

bool FtpClient::FtpConnect()
{
    m_error.clear();
    if (m_s.host.isEmpty()) {
        m_error = QStringLiteral("첨부파일 서버 주소가 설정되지 않았습니다.");
        return false;
    }
    if (!m_curl)
        m_curl = curl_easy_init();
    CURL *c = static_cast<CURL *>(m_curl);
    prepare();
    char err[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, err);
    const QByteArray u = url(QStringLiteral("/"));
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discard);
    const CURLcode rc = curl_easy_perform(c);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    if (rc != CURLE_OK) {
        m_error = QStringLiteral("첨부파일 서버에 접속하지 못했습니다 (%1:%2).\r\n%3")
                      .arg(m_s.host).arg(m_s.port).arg(QString::fromUtf8(err[0] ? err : curl_easy_strerror(rc)));
        return false;
    }
    m_connected = true;
    return true;
}

bool FtpClient::FtpDownload(const QString &remotePath, const QString &localFile)
{
    m_error.clear();
    if (!m_connected) {
        m_error = QStringLiteral("첨부파일 서버에 접속되어 있지 않습니다.");
        return false;
    }
    QSaveFile out(localFile);
    if (!out.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("파일을 저장할 수 없습니다: %1\r\n%2").arg(localFile, out.errorString());
        return false;
    }
    CURL *c = static_cast<CURL *>(m_curl);
    prepare();
    char err[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, err);
    const QByteArray u = url(remotePath);
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &out);
    const CURLcode rc = curl_easy_perform(c);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    if (rc != CURLE_OK) {
        out.cancelWriting();
        m_error = QStringLiteral("첨부파일을 받지 못했습니다: %1\r\n%2")
                      .arg(remotePath, QString::fromUtf8(err[0] ? err : curl_easy_strerror(rc)));
        return false;
    }
    if (!out.commit()) {
        m_error = QStringLiteral("파일을 저장할 수 없습니다: %1\r\n%2").arg(localFile, out.errorString());
        return false;
    }
    return true;
}

void FtpClient::FtpDisconnect()
{
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL *>(m_curl));
    m_curl = nullptr;
    m_connected = false;
}
