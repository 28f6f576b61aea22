#pragma once
#include <QString>

// The attachment server of the notices.
struct FtpSettings
{
    QString host;
    int port = 21;
    QString user;
    QString password;
    bool passive = false;          // active data connections unless set
    int connectTimeoutMs = 15000;
};

// FtpConnect / FtpDownload / FtpDisconnect on libcurl. A download goes to a
// temporary file that replaces the chosen file only when it is complete, so
// a failed transfer never leaves a partial file under that name.
class FtpClient
{
public:
    explicit FtpClient(const FtpSettings &settings);
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    bool FtpConnect();
    bool FtpDownload(const QString &remotePath, const QString &localFile);
    void FtpDisconnect();

    bool connected() const { return m_connected; }
    // What went wrong in the last call, for the user.
    QString lastError() const { return m_error; }

private:
    QByteArray url(const QString &path) const;
    void prepare();

    FtpSettings m_s;
    void *m_curl = nullptr;
    bool m_connected = false;
    QString m_error;
};
