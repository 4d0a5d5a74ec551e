#include "bridgeimagepart.h"
#include "logfile.h"

#include "bridgeimages.h"
#include "userflashprompt.h"
#include "filedialogex.h"
#include "prompter.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QWidget>

BridgeImagePart::BridgeImagePart(QWidget *window, const Kind &kind, Build build, Show show, Device device)
    : QObject(window)
    , m_window(window)
    , m_kind(kind)
    , m_build(std::move(build))
    , m_show(std::move(show))
    , m_device(std::move(device))
{
}

void BridgeImagePart::setReadCheck(std::function<bool()> ready, const QString &refusal)
{
    m_readReady = std::move(ready);
    m_readRefusal = refusal;
}

void BridgeImagePart::setSaveImage(std::function<QByteArray()> image)
{
    m_saveImage = std::move(image);
}

void BridgeImagePart::write()
{
    const QByteArray img = m_build(true);
    if (img.isEmpty())
        return;
    UserFlashPrompt::storeBridge(m_window, m_device(), img, m_kind.store);
}

void BridgeImagePart::read()
{
    if (m_readReady && !m_readReady()) {
        Prompter::warning(m_window, tr("警告"), m_readRefusal);
        return;
    }
    QByteArray bytes;
    if (!OfflineStore::read(m_device().DevHandle, m_kind.readBytes, &bytes)) {
        qCWarning(logAdapter).noquote() << "reading" << m_kind.logName << "from the adapter failed";
        Prompter::warning(m_window, tr("警告"), tr("读出数据出错！"));
        return;
    }
    m_show(bytes);
}

void BridgeImagePart::save()
{
    FileDialogEx dlg(m_window, tr("保存文件"), QString(), m_kind.fileFilter);
    const QString name = dlg.getSaveFileName();
    if (name.isEmpty())
        return;
    // The image first: a file is written only when there is one (an
    // existing file keeps its content).
    const QByteArray img = m_saveImage ? m_saveImage() : m_build(true);
    if (img.isEmpty())
        return;
    QSaveFile f(name);
    if (!f.open(QIODevice::WriteOnly) || f.write(img) != img.size() || !f.commit()) {
        qCWarning(logData) << "writing" << name << "failed:" << f.errorString();
        Prompter::warning(m_window, tr("警告"), tr("打开文件出错！"));
    }
}

void BridgeImagePart::open()
{
    FileDialogEx dlg(m_window, tr("打开文件"), QString(), m_kind.fileFilter);
    const QString name = dlg.getOpenFileName();
    if (name.isEmpty())
        return;
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(logData) << "opening" << name << "failed:" << f.errorString();
        Prompter::warning(m_window, tr("警告"), tr("打开文件出错！"));
        return;
    }
    if (f.size() <= 0 || f.size() > BridgeImage::kMaxFileBytes) {
        qCWarning(logData) << name << "is empty or too large for an image:" << f.size();
        Prompter::warning(m_window, tr("警告"), tr("文件过大或为空！"));
        return;
    }
    m_show(f.readAll());
}

void BridgeImagePart::warnNoRule(int bytes)
{
    qCWarning(logData).noquote() << m_kind.logName << "of" << bytes
                                 << "bytes holds no complete rule; the table is kept";
    Prompter::warning(m_window, tr("警告"), tr("文件不完整，没有一条完整的规则！列表保持不变。"));
}

void BridgeImagePart::warnCut(int rules)
{
    qCWarning(logData).noquote() << m_kind.logName << "is cut short:" << rules << "complete rules read";
    Prompter::warning(m_window, tr("警告"), tr("文件不完整，只读取了前 %1 条完整的规则！").arg(rules));
}
