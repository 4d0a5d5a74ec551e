#include "dialoglinudsbootsetting.h"
#include "logfile.h"

#include "hexfield.h"
#include "linudssettingstore.h"
#include "prompter.h"
#include "seedkeyprompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QSpinBox *spin(QWidget *parent, const char *name, int min, int max, bool hex)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    if (hex)
        s->setDisplayIntegerBase(16);
    return s;
}

QHBoxLayout *pair(const QString &label, QWidget *w)
{
    auto *h = new QHBoxLayout;
    h->addWidget(new QLabel(label));
    h->addWidget(w);
    return h;
}

} // namespace

DialogLINUDSBootSetting::DialogLINUDSBootSetting(LIN_UDSSetting setting, bool SeedKeyVisible, QWidget *parent)
    : QDialog(parent), UDSSetting(std::move(setting))
{
    setObjectName(QStringLiteral("DialogLINUDSBootSetting"));
    setWindowTitle(tr("LIN UDS设置"));
    resize(470, 408);
    auto *v = new QVBoxLayout(this);

    auto *general = new QGroupBox(tr("常规设置"), this);
    auto *g = new QGridLayout(general);
    m_reqId = spin(general, "spinBoxReqID", 0, 255, true);
    m_resId = spin(general, "spinBoxResID", 0, 255, true);
    // Frame time travels as one byte: 255 ms is the most it can say.
    m_stmin = spin(general, "spinBoxSTmin", 1, 255, false);
    m_p2 = spin(general, "spinBoxP2Client", 1, 100000, false);
    m_phy = spin(general, "spinBoxPhyAddr", 0, 255, true);
    m_func = spin(general, "spinBoxFuncAddr", 0, 255, true);
    g->addLayout(pair(tr("请求ID(Hex)："), m_reqId), 0, 0);
    g->addLayout(pair(tr("响应ID(Hex)："), m_resId), 0, 1);
    g->addLayout(pair(tr("帧周期(ms)："), m_stmin), 1, 0);
    g->addLayout(pair(tr("响应超时(ms)："), m_p2), 1, 1);
    g->addLayout(pair(tr("物理地址(Hex)："), m_phy), 2, 0);
    g->addLayout(pair(tr("功能地址ID(Hex)："), m_func), 2, 1);
    v->addWidget(general);

    auto *security = new QGroupBox(tr("安全访问"), this);
    auto *sg = new QGridLayout(security);
    auto *keyRow = new QWidget(security);
    auto *kh = new QHBoxLayout(keyRow);
    kh->setContentsMargins(0, 0, 0, 0);
    m_keyFile = new QLineEdit(keyRow);
    m_keyFile->setObjectName(QStringLiteral("lineEdit"));
    m_keyFile->setPlaceholderText(tr("27服务安全解锁算法dll文件"));
    auto *open = new QToolButton(keyRow);
    open->setObjectName(QStringLiteral("toolButtonOpenFile"));
    open->setText(QStringLiteral("..."));
    open->setIcon(QIcon(QStringLiteral(":/image/open_file.png")));
    kh->addWidget(new QLabel(tr("解锁算法："), keyRow));
    kh->addWidget(m_keyFile);
    kh->addWidget(open);
    keyRow->setVisible(SeedKeyVisible);
    m_seedExt = new QLineEdit(security);
    m_seedExt->setObjectName(QStringLiteral("lineEditSeedExt"));
    m_seedExt->setPlaceholderText(tr("种子扩展数据，没有可以不填"));
    sg->addWidget(keyRow, 0, 0);
    sg->addLayout(pair(tr("种子扩展："), m_seedExt), 1, 0);
    v->addWidget(security);

    auto *keep = new QGroupBox(tr("会话保持"), this);
    auto *kg = new QGridLayout(keep);
    m_tpAddrType = new QComboBox(keep);
    m_tpAddrType->setObjectName(QStringLiteral("comboBoxTesterPresentAddrType"));
    m_tpAddrType->addItems({tr("物理地址"), tr("功能地址")});
    m_tpPdu = new QLineEdit(keep);
    m_tpPdu->setObjectName(QStringLiteral("lineEditTesterPresentPDU"));
    auto *row1 = pair(tr("节点地址(Hex)："), m_tpAddrType);
    row1->addWidget(new QLabel(tr("请求PDU(Hex)：")));
    row1->addWidget(m_tpPdu);
    kg->addLayout(row1, 0, 0);
    m_tpTime = spin(keep, "spinBoxTesterPresentTime", 10, 100000, false);
    m_notAck = new QCheckBox(tr("抑制响应"), keep);
    m_notAck->setObjectName(QStringLiteral("checkBoxNotACK"));
    m_enableTp = new QCheckBox(tr("启动会话保持功能"), keep);
    m_enableTp->setObjectName(QStringLiteral("checkBoxEnableTesterPresent"));
    auto *row2 = pair(tr("发送周期(ms)："), m_tpTime);
    row2->addWidget(m_notAck);
    row2->addWidget(m_enableTp);
    kg->addLayout(row2, 1, 0);
    v->addWidget(keep);
    v->addStretch();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    v->addWidget(buttons);

    m_func->setValue(UDSSetting.FuncAddr);
    m_phy->setValue(UDSSetting.PhyAddr);
    m_reqId->setValue(UDSSetting.ReqAddr);
    m_resId->setValue(UDSSetting.RespAddr);
    m_p2->setValue(int(std::min<uint32_t>(UDSSetting.TimeOutMs, 100000)));
    m_stmin->setValue(UDSSetting.FrameTime);
    m_tpPdu->setText(LINUDSSettings::bytesToPduText(UDSSetting.TesterPresentPara));
    m_notAck->setChecked(UDSSetting.TesterPresentNoResp);
    m_enableTp->setChecked(UDSSetting.TesterPresentEnabled);
    m_tpTime->setValue(int(std::min<uint32_t>(UDSSetting.TesterPresentTimeMs, 100000)));
    m_tpAddrType->setCurrentIndex(UDSSetting.TesterPresentAddrType == 0 ? 0 : 1);
    m_keyFile->setText(UDSSetting.SeedKeyDll);
    m_seedExt->setText(UDSSetting.SeedEx);

    connect(buttons, &QDialogButtonBox::accepted, this, &DialogLINUDSBootSetting::on_buttonBox_accepted);
    connect(buttons, &QDialogButtonBox::rejected, this, &DialogLINUDSBootSetting::on_buttonBox_rejected);
    connect(open, &QToolButton::clicked, this, &DialogLINUDSBootSetting::on_toolButtonOpenFile_clicked);
}

DialogLINUDSBootSetting::~DialogLINUDSBootSetting() = default;

void DialogLINUDSBootSetting::on_buttonBox_accepted()
{
    // A tester-present PDU that is no hex bytes is refused, with the part
    // and its place, before it is kept.
    const QString refusal = HexField::refusal(m_tpPdu->text());
    if (!refusal.isEmpty()) {
        qCWarning(logWindow).noquote() << "LIN UDS settings refused:" << refusal;
        Prompter::warning(this, tr("警告"), refusal);
        return;
    }
    UDSSetting.FuncAddr = uint8_t(m_func->value());
    UDSSetting.PhyAddr = uint8_t(m_phy->value());
    UDSSetting.ReqAddr = uint8_t(m_reqId->value());
    UDSSetting.RespAddr = uint8_t(m_resId->value());
    UDSSetting.TimeOutMs = uint32_t(m_p2->value());
    UDSSetting.FrameTime = uint8_t(m_stmin->value());
    UDSSetting.CheckType = 0;
    UDSSetting.TesterPresentPara = LINUDSSettings::pduTextToBytes(m_tpPdu->text());
    UDSSetting.TesterPresentNoResp = m_notAck->isChecked();
    UDSSetting.TesterPresentEnabled = m_enableTp->isChecked();
    UDSSetting.TesterPresentTimeMs = uint32_t(m_tpTime->value());
    UDSSetting.SeedKeyDll = m_keyFile->text();
    UDSSetting.SeedEx = m_seedExt->text();
    UDSSetting.TesterPresentAddrType = uint8_t(m_tpAddrType->currentIndex());
    accept();
}

void DialogLINUDSBootSetting::on_buttonBox_rejected()
{
    reject();
}

void DialogLINUDSBootSetting::on_toolButtonOpenFile_clicked()
{
    const QString path = SeedKeyPrompt::chooseLibrary(this);
    if (!path.isEmpty())
        m_keyFile->setText(path);
}
