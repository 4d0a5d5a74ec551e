/*
 * Flattens constant tables of charging parameters into five lists, one per tab, when spnRowLists
 * is first called, and hands out those same lists from then on. A row's index in its list is what
 * findSpnRow reports, so the order of the tables is the order of the rows. Items keep the
 * untranslated source text beside the Chinese description, and descriptionText translates it at
 * each call, so a change of language needs no rebuilding. PGN names and battery types are separate
 * lookups that do not use the lists.
 */
#include "gbt27930tables.h"

#include <QCoreApplication>

namespace Gbt27930 {

namespace {

// The literal in description serves twice: it is the Chinese text and the key under which the
// translation is looked up, so editing it detaches an existing translation.
struct Row
{
    uint32_t pgn;
    uint32_t spn;
    const char *description; // UTF-8
};

// QT_TRANSLATE_NOOP yields its literal unchanged and only marks it for the translation tools; the
// lookup happens later in descriptionText, under the same context name.
const Row kHandshake[] = {
    {9728, 2600, QT_TRANSLATE_NOOP("FormGBT27930", "充电机通信协议版本号")}, {9984, 2601, QT_TRANSLATE_NOOP("FormGBT27930", "最高允许充电总电压")},
    {256, 2560, QT_TRANSLATE_NOOP("FormGBT27930", "充电机辨识结果")},         {256, 2561, QT_TRANSLATE_NOOP("FormGBT27930", "充电机编号")},
    {256, 2562, QT_TRANSLATE_NOOP("FormGBT27930", "充电机所在区域编码")},     {512, 2565, QT_TRANSLATE_NOOP("FormGBT27930", "BMS通信协议版本号")},
    {512, 2566, QT_TRANSLATE_NOOP("FormGBT27930", "电池类型")},               {512, 2567, QT_TRANSLATE_NOOP("FormGBT27930", "整车动力蓄电池系统额定容量")},
    {512, 2568, QT_TRANSLATE_NOOP("FormGBT27930", "整车动力蓄电池系统额定总电压")}, {512, 2569, QT_TRANSLATE_NOOP("FormGBT27930", "电池生产厂商名称")},
    {512, 2570, QT_TRANSLATE_NOOP("FormGBT27930", "电池组序号")},             {512, 2571, QT_TRANSLATE_NOOP("FormGBT27930", "电池组生产日期")},
    {512, 2572, QT_TRANSLATE_NOOP("FormGBT27930", "电池组充电次数")},         {512, 2573, QT_TRANSLATE_NOOP("FormGBT27930", "电池组产权标识")},
    {512, 2574, QT_TRANSLATE_NOOP("FormGBT27930", "预留")},                   {512, 2575, QT_TRANSLATE_NOOP("FormGBT27930", "车辆识别码(VIN)")},
    {512, 2576, QT_TRANSLATE_NOOP("FormGBT27930", "BMS软件版本号")},
};

const Row kParaConfig[] = {
    {1536, 2816, QT_TRANSLATE_NOOP("FormGBT27930", "单体动力蓄电池最高允许充电电压")}, {1536, 2817, QT_TRANSLATE_NOOP("FormGBT27930", "最高允许充电电流")},
    {1536, 2818, QT_TRANSLATE_NOOP("FormGBT27930", "动力蓄电池标称总能量")},           {1536, 2819, QT_TRANSLATE_NOOP("FormGBT27930", "最高允许充电总电压")},
    {1536, 2820, QT_TRANSLATE_NOOP("FormGBT27930", "最高允许温度")},                   {1536, 2821, QT_TRANSLATE_NOOP("FormGBT27930", "整车动力蓄电池荷电状态")},
    {1536, 2822, QT_TRANSLATE_NOOP("FormGBT27930", "整车动力蓄电池当前电池电压")},     {1792, 2823, QT_TRANSLATE_NOOP("FormGBT27930", "充电机发送给BMS的时间同步信息")},
    {2048, 2824, QT_TRANSLATE_NOOP("FormGBT27930", "最高输出电压")},                   {2048, 2825, QT_TRANSLATE_NOOP("FormGBT27930", "最低输出电压")},
    {2048, 2826, QT_TRANSLATE_NOOP("FormGBT27930", "最大输出电流")},                   {2048, 2827, QT_TRANSLATE_NOOP("FormGBT27930", "最小输出电流")},
    {2304, 2829, QT_TRANSLATE_NOOP("FormGBT27930", "BMS充电准备就绪标识")},            {2560, 2830, QT_TRANSLATE_NOOP("FormGBT27930", "充电机充电准备就绪标识")},
};

// These rows take indexes 0 to 29 and the generated rows follow from 30. The SPNs have gaps (3929
// comes after 3083 under PGN 4608), so a row cannot be computed from its SPN and is searched for
// instead.
const Row kCharging[] = {
    {4096, 3072, QT_TRANSLATE_NOOP("FormGBT27930", "电压需求")},
    {4096, 3073, QT_TRANSLATE_NOOP("FormGBT27930", "电流需求")},
    {4096, 3074, QT_TRANSLATE_NOOP("FormGBT27930", "充电模式")},
    {4352, 3075, QT_TRANSLATE_NOOP("FormGBT27930", "充电电压测量值")},
    {4352, 3076, QT_TRANSLATE_NOOP("FormGBT27930", "充电电流测量值")},
    {4352, 3077, QT_TRANSLATE_NOOP("FormGBT27930", "最高单体动力蓄电池电压及其组号")},
    {4352, 3078, QT_TRANSLATE_NOOP("FormGBT27930", "当前荷电状态SOC(%)")},
    {4352, 3079, QT_TRANSLATE_NOOP("FormGBT27930", "估算剩余充电时间(min)")},
    {4608, 3081, QT_TRANSLATE_NOOP("FormGBT27930", "电压输出值")},
    {4608, 3082, QT_TRANSLATE_NOOP("FormGBT27930", "电流输出值")},
    {4608, 3083, QT_TRANSLATE_NOOP("FormGBT27930", "累计充电时间(min)")},
    {4608, 3929, QT_TRANSLATE_NOOP("FormGBT27930", "充电允许标识")},
    {4864, 3085, QT_TRANSLATE_NOOP("FormGBT27930", "最高单体动力蓄电池电压所在编号")},
    {4864, 3086, QT_TRANSLATE_NOOP("FormGBT27930", "最高动力蓄电池温度")},
    {4864, 3087, QT_TRANSLATE_NOOP("FormGBT27930", "最高温度检测点编号")},
    {4864, 3088, QT_TRANSLATE_NOOP("FormGBT27930", "最低动力蓄电池温度")},
    {4864, 3089, QT_TRANSLATE_NOOP("FormGBT27930", "最低动力蓄电池温度检测点编号")},
    {4864, 3090, QT_TRANSLATE_NOOP("FormGBT27930", "单体动力蓄电池电压过高/过低标识")},
    {4864, 3091, QT_TRANSLATE_NOOP("FormGBT27930", "整车动力蓄电池荷电状态SOC过高/过低标识")},
    {4864, 3092, QT_TRANSLATE_NOOP("FormGBT27930", "动力蓄电池充电过电流标识")},
    {4864, 3093, QT_TRANSLATE_NOOP("FormGBT27930", "动力蓄电池温度过高标识")},
    {4864, 3094, QT_TRANSLATE_NOOP("FormGBT27930", "动力蓄电池绝缘状态")},
    {4864, 3095, QT_TRANSLATE_NOOP("FormGBT27930", "动力蓄电池组输出连接器连接状态")},
    {4864, 3096, QT_TRANSLATE_NOOP("FormGBT27930", "充电允许")},
    {6400, 3511, QT_TRANSLATE_NOOP("FormGBT27930", "BMS中止充电原因")},
    {6400, 3512, QT_TRANSLATE_NOOP("FormGBT27930", "BMS中止充电故障原因")},
    {6400, 3513, QT_TRANSLATE_NOOP("FormGBT27930", "BMS中止充电错误原因")},
    {6656, 3521, QT_TRANSLATE_NOOP("FormGBT27930", "充电机中止充电原因")},
    {6656, 3522, QT_TRANSLATE_NOOP("FormGBT27930", "充电机中止充电故障原因")},
    {6656, 3523, QT_TRANSLATE_NOOP("FormGBT27930", "充电机中止充电错误原因")},
};

// The text of (7424, 3613) is also that of (256, 2561) in the handshake table; both use one
// translation, while PGN and SPN keep the rows apart.
const Row kChargeEnd[] = {
    {7168, 3601, QT_TRANSLATE_NOOP("FormGBT27930", "中止荷电状态SOC(%)")},   {7168, 3602, QT_TRANSLATE_NOOP("FormGBT27930", "动力蓄电池单体最低电压")},
    {7168, 3603, QT_TRANSLATE_NOOP("FormGBT27930", "动力蓄电池单体最高电压")}, {7168, 3604, QT_TRANSLATE_NOOP("FormGBT27930", "动力蓄电池最低温度")},
    {7168, 3605, QT_TRANSLATE_NOOP("FormGBT27930", "动力蓄电池最高温度")},   {7424, 3611, QT_TRANSLATE_NOOP("FormGBT27930", "累计充电时间(min)")},
    {7424, 3612, QT_TRANSLATE_NOOP("FormGBT27930", "输出能量(kW·h)")},      {7424, 3613, QT_TRANSLATE_NOOP("FormGBT27930", "充电机编号")},
};

// The text "其他" stands under both 3908 and 3928, so a description does not identify a row; the
// pair of PGN and SPN does.
const Row kError[] = {
    {7680, 3901, QT_TRANSLATE_NOOP("FormGBT27930", "接收SPN2560=0x00的充电机辨识报文超时")},
    {7680, 3902, QT_TRANSLATE_NOOP("FormGBT27930", "接收SPN2560=0xAA的充电机辨识报文超时")},
    {7680, 3903, QT_TRANSLATE_NOOP("FormGBT27930", "接收充电机的时间同步和充电机最大输出能力报文超时")},
    {7680, 3904, QT_TRANSLATE_NOOP("FormGBT27930", "接收充电机完成充电准备报文超时")},
    {7680, 3905, QT_TRANSLATE_NOOP("FormGBT27930", "接收充电机充电状态报文超时")},
    {7680, 3906, QT_TRANSLATE_NOOP("FormGBT27930", "接收充电机中止充电报文超时")},
    {7680, 3907, QT_TRANSLATE_NOOP("FormGBT27930", "接收充电机充电统计报文超时")},
    {7680, 3908, QT_TRANSLATE_NOOP("FormGBT27930", "其他")},
    {7936, 3921, QT_TRANSLATE_NOOP("FormGBT27930", "接收BMS和车辆的辨识报文超时")},
    {7936, 3922, QT_TRANSLATE_NOOP("FormGBT27930", "接收电池充电参数报文超时")},
    {7936, 3923, QT_TRANSLATE_NOOP("FormGBT27930", "接收BMS完成充电准备报文超时")},
    {7936, 3924, QT_TRANSLATE_NOOP("FormGBT27930", "接收电池充电总状态报文超时")},
    {7936, 3925, QT_TRANSLATE_NOOP("FormGBT27930", "接收电池充电要求报文超时")},
    {7936, 3926, QT_TRANSLATE_NOOP("FormGBT27930", "接收BMS中止充电报文超时")},
    {7936, 3927, QT_TRANSLATE_NOOP("FormGBT27930", "接收BMS充电统计报文超时")},
    {7936, 3928, QT_TRANSLATE_NOOP("FormGBT27930", "其他")},
};

// N is deduced from the array, so a row added to a table is picked up with no count to update.
template <size_t N>
void append(QList<GBT27930_SPN_ITEM> &list, const Row (&rows)[N])
{
    for (const Row &r : rows) {
        GBT27930_SPN_ITEM item;
        item.PGN = r.pgn;
        item.SPN = r.spn;
        item.Description = QString::fromUtf8(r.description);
        // Only the pointer is kept, which is enough because the tables point at string literals,
        // and those live as long as the program.
        item.source = r.description;
        list.append(item);
    }
}

// Adds count rows with consecutive SPNs and descriptions numbered from 1: firstSpn 3101 with count
// 256 gives SPNs 3101 to 3356 and numbers 1 to 256.
void appendGenerated(QList<GBT27930_SPN_ITEM> &list, uint32_t pgn, uint32_t firstSpn, int count, const char *pattern)
{
    for (int i = 0; i < count; ++i) {
        GBT27930_SPN_ITEM item;
        item.PGN = pgn;
        item.SPN = firstSpn + uint32_t(i);
        item.Description = QString::fromUtf8(pattern).arg(i + 1);
        // The number is filled in here for Description, but source keeps its %1 open because the
        // open pattern is the translation key. Counting from 1 matters, as descriptionText takes 0
        // to mean a row without a number.
        item.source = pattern;
        item.number = i + 1;
        list.append(item);
    }
}

struct Lists
{
    // Indexed by the Tab values, so a further tab needs both an enum value and a larger kTabCount.
    QList<GBT27930_SPN_ITEM> tabs[kTabCount];
    Lists()
    {
        append(tabs[Handshake], kHandshake);
        append(tabs[ParaConfig], kParaConfig);
        append(tabs[Charging], kCharging);
        // The order of these calls fixes the indexes: cell voltages at 30 to 285, temperatures at
        // 286 to 413, reserved fields at 414 to 429.
        appendGenerated(tabs[Charging], 5376, 3101, 256, QT_TRANSLATE_NOOP("FormGBT27930", "#%1单体动力蓄电池电压"));
        appendGenerated(tabs[Charging], 5632, 3361, 128, QT_TRANSLATE_NOOP("FormGBT27930", "动力蓄电池温度%1"));
        appendGenerated(tabs[Charging], 5888, 3491, 16, QT_TRANSLATE_NOOP("FormGBT27930", "动力蓄电池预留字段%1"));
        append(tabs[ChargeEnd], kChargeEnd);
        append(tabs[Error], kError);
    }
};

} // namespace

const QList<GBT27930_SPN_ITEM> *spnRowLists()
{
    // Initialised on the first call, which C++ makes thread-safe for a local static. The result
    // points at the first of kTabCount lists and stays owned here.
    static const Lists lists;
    return lists.tabs;
}

QString descriptionText(const GBT27930_SPN_ITEM &item)
{
    // Without a source text there is no key to translate, so the description is returned as it is.
    if (!item.source)
        return item.Description;
    const QString text = QCoreApplication::translate("FormGBT27930", item.source);
    // Only numbered rows go through arg, because QString::arg warns about a text that has no place
    // marker.
    return item.number > 0 ? text.arg(item.number) : text;
}

// Compares both numbers from the top down. In the charging tab (4608, 3929) is found at index 11,
// while (4096, 3929) gives -1 because the PGN differs. The result must be tested before it is used
// as an index.
int findSpnRow(const QList<GBT27930_SPN_ITEM> &list, uint32_t pgn, uint32_t spn)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).PGN == pgn && list.at(i).SPN == spn)
            return i;
    return -1;
}

QString pgnName(uint32_t pgn)
{
    static const QHash<uint32_t, QString> names = {
        {9728, QStringLiteral("CHM")}, {9984, QStringLiteral("BHM")}, {256, QStringLiteral("CRM")},
        {512, QStringLiteral("BRM")},  {1536, QStringLiteral("BCP")}, {1792, QStringLiteral("CTS")},
        {2048, QStringLiteral("CML")}, {2304, QStringLiteral("BRO")}, {2560, QStringLiteral("CRO")},
        {4096, QStringLiteral("BCL")}, {4352, QStringLiteral("BCS")}, {4608, QStringLiteral("CCS")},
        {4864, QStringLiteral("BSM")}, {5376, QStringLiteral("BMV")}, {5632, QStringLiteral("BMT")},
        {5888, QStringLiteral("BSP")}, {6400, QStringLiteral("BST")}, {6656, QStringLiteral("CST")},
        {7168, QStringLiteral("BSD")}, {7424, QStringLiteral("CSD")}, {7680, QStringLiteral("BEM")},
        {7936, QStringLiteral("CEM")},
    };
    // value returns an empty string for an absent key and adds nothing to the shared hash.
    return names.value(pgn);
}

QString pgnCellText(uint32_t pgn)
{
    // 9728 gives "PGN9728 (CHM)"; a PGN without a name leaves the brackets empty, as in "PGN100
    // ()".
    return QStringLiteral("PGN%1 (%2)").arg(pgn).arg(pgnName(pgn));
}

QString batteryTypeText(uint8_t code)
{
    // The position is the code minus one (code 3 reads entry 2, "磷酸铁锂电池"), so the order must stay,
    // and an added entry needs the limit of 8 below raised too.
    static const char *const kTypes[] = {
        QT_TRANSLATE_NOOP("FormGBT27930", "铅酸电池"),     QT_TRANSLATE_NOOP("FormGBT27930", "镍氢电池"),
        QT_TRANSLATE_NOOP("FormGBT27930", "磷酸铁锂电池"), QT_TRANSLATE_NOOP("FormGBT27930", "锰酸锂电池"),
        QT_TRANSLATE_NOOP("FormGBT27930", "钻酸锂电池"),   QT_TRANSLATE_NOOP("FormGBT27930", "三元材料电池"),
        QT_TRANSLATE_NOOP("FormGBT27930", "聚合物锂离子电池"), QT_TRANSLATE_NOOP("FormGBT27930", "钛酸锂电池"),
    };
    // Must come before the table is read, since code - 1 would be -1 here.
    if (code == 0)
        return QString();
    if (code <= 8)
        return QCoreApplication::translate("FormGBT27930", kTypes[code - 1]);
    if (code == 255)
        return QCoreApplication::translate("FormGBT27930", "其他电池");
    return QCoreApplication::translate("FormGBT27930", "未知电池类型");
}

} // namespace Gbt27930
