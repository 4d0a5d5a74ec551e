#include "dialogcanrelaytype.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

DialogCANRelayType::DialogCANRelayType(unsigned char CANRelayType, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogCANRelayType"));
    setWindowTitle(tr("中继类型"));
    resize(400, 147);
    auto *grid = new QGridLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("转换类型："), this));
    m_tranBox = new QComboBox(this);
    m_tranBox->setObjectName(QStringLiteral("comboBoxTranType"));
    // Each entry carries its code: the choice never depends on how the entry
    // reads in a language.
    m_tranBox->addItem(tr("实时转换"), 0);
    m_tranBox->addItem(tr("在线转换"), 1);
    m_tranBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(m_tranBox);
    row->addWidget(new QLabel(tr("中继类型："), this));
    m_relayBox = new QComboBox(this);
    m_relayBox->setObjectName(QStringLiteral("comboBoxCANRelayType"));
    m_relayBox->addItem(tr("CAN1->CAN2"), 0x01);
    m_relayBox->addItem(tr("CAN2->CAN1"), 0x10);
    m_relayBox->addItem(tr("CAN1<->CAN2"), 0x11);
    m_relayBox->addItem(tr("自定义转换数据"), 0x88);
    m_relayBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(m_relayBox);
    grid->addLayout(row, 0, 0);
    m_note = new QLabel(tr("当前转换说明："), this);
    m_note->setObjectName(QStringLiteral("labelRelayTypeNote"));
    m_note->setMinimumWidth(380);
    m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_note->setWordWrap(true);
    grid->addWidget(m_note, 1, 0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(buttons, 2, 0);

    m_notes << tr("当前转换说明：\n适配器CAN1接收到数据之后立即通过CAN2转发数据，CAN2接收到数据不向CAN1转发数据，软件只显示CAN1收到的数据，不显示CAN2发送的数据。")
            << tr("当前转换说明：\n适配器CAN2接收到数据之后立即通过CAN1转发数据，CAN1接收到数据不向CAN2转发数据，软件只显示CAN1收到的数据，不显示CAN2发送的数据。")
            << tr("当前转换说明：\n适配器任意通道接收到数据后立即向另外一个通道转发数据，软件只显示接收到的数据，不显示转发的数据。")
            << tr("当前转换说明：\n适配器根据中继转发规则列表中的数据进行数据转发，软件只显示接收到的数据，不显示转发的数据。")
            << tr("当前转换说明：\n适配器接收数据到软件后根据中继转发规则列表中的数据进行数据转发，软件会显示接收到的数据和转发后的数据。");
    // The note keeps room for the longest one, wrapped at its least width:
    // a dialog shows no note cut off mid-sentence.
    int noteHeight = 0;
    for (const QString &text : qAsConst(m_notes))
        noteHeight = qMax(noteHeight, m_note->fontMetrics()
                                          .boundingRect(QRect(0, 0, m_note->minimumWidth(), 0), Qt::TextWordWrap, text)
                                          .height());
    m_note->setMinimumHeight(noteHeight + 2 * m_note->margin());
    m_tranType = 0;
    m_relayType = CANRelayType;
    m_tranBox->setCurrentIndex(0);
    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(m_tranBox, indexChanged, this, &DialogCANRelayType::tranTypeChosen);
    connect(m_relayBox, indexChanged, this, &DialogCANRelayType::relayTypeChosen);
    connect(buttons, &QDialogButtonBox::accepted, this, &DialogCANRelayType::on_buttonBox_accepted);
    connect(buttons, &QDialogButtonBox::rejected, this, &DialogCANRelayType::on_buttonBox_rejected);
    const int item = m_relayBox->findData(int(CANRelayType));
    m_relayBox->setCurrentIndex(item >= 0 ? item : 0);
}

QString DialogCANRelayType::note() const
{
    return m_note->text();
}

bool DialogCANRelayType::online() const
{
    return m_tranBox->currentData().toInt() == 1;
}

void DialogCANRelayType::tranTypeChosen()
{
    if (m_tranBox->currentIndex() < 0)
        return;
    if (online()) {
        m_note->setText(m_notes.value(4));
        m_relayBox->setCurrentIndex(m_relayBox->findData(0x88));
        m_relayBox->setEnabled(false);
        m_relayType = 0x88;
        m_tranType = 1;
    } else {
        m_note->setText(m_notes.value(m_relayBox->currentIndex()));
        m_relayBox->setEnabled(true);
        m_tranType = 0;
    }
}

void DialogCANRelayType::relayTypeChosen()
{
    if (online()) {
        m_note->setText(m_notes.value(4));
        return;
    }
    m_note->setText(m_notes.value(m_relayBox->currentIndex()));
    bool ok = false;
    const int code = m_relayBox->currentData().toInt(&ok);
    if (ok)
        m_relayType = uint8_t(code);
}

void DialogCANRelayType::on_buttonBox_accepted()
{
    tranTypeChosen();
    relayTypeChosen();
    accept();
}

void DialogCANRelayType::on_buttonBox_rejected()
{
    reject();
}
