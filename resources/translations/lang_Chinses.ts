<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>AdapterUpgrade</name>
    <message>
        <source>请先打开固件文件！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件文件校验失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开固件文件失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前固件文件跟设备不匹配，请选择正确的文件！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取设备固件信息失败!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备未能进入Bootloader模式，建议重新尝试升级！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跳转到Bootloader!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重新连接设备...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重新连接设备失败！建议重新尝试升级！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始进入固件升级模式...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开设备失败！</source>
        <translation>打开设备失败！</translation>
    </message>
    <message>
        <source>重新获取设备固件信息成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写固件数据失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在更新固件数据...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写固件MD5值失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写固件数据成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MD5值校验失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MD5值校验成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扫描设备失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有扫描到当前设备！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始擦除固件，请稍后...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件擦除失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件擦除成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在写固件，请稍后...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跳转到用户程序成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件升级失败！建议重新尝试升级！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重新连接设备成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件升级成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件文件过大，超出设备的程序存储区！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AttrForm</name>
    <message>
        <source>单次执行</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BaudrateDialog</name>
    <message>
        <source>波特率计算器</source>
        <translation>波特率计算器</translation>
    </message>
    <message>
        <source>CAN时钟：</source>
        <translation>CAN时钟：</translation>
    </message>
    <message>
        <source>波特率：</source>
        <translation>波特率：</translation>
    </message>
    <message>
        <source>SJW：</source>
        <translation>SJW：</translation>
    </message>
    <message>
        <source>采样点：</source>
        <translation>采样点：</translation>
    </message>
    <message>
        <source>&gt;=40%</source>
        <translation>&gt;=40%</translation>
    </message>
    <message>
        <source>&gt;=50%</source>
        <translation>&gt;=50%</translation>
    </message>
    <message>
        <source>&gt;=60%</source>
        <translation>&gt;=60%</translation>
    </message>
    <message>
        <source>&gt;=70%</source>
        <translation>&gt;=70%</translation>
    </message>
    <message>
        <source>&gt;=80%</source>
        <translation>&gt;=80%</translation>
    </message>
    <message>
        <source>&gt;=90%</source>
        <translation>&gt;=90%</translation>
    </message>
    <message>
        <source>误差：</source>
        <translation>误差：</translation>
    </message>
    <message>
        <source>&lt;=0.1%</source>
        <translation>&lt;=0.1%</translation>
    </message>
    <message>
        <source>&lt;=0.2%</source>
        <translation>&lt;=0.2%</translation>
    </message>
    <message>
        <source>&lt;=0.5%</source>
        <translation>&lt;=0.5%</translation>
    </message>
    <message>
        <source>&lt;=1%</source>
        <translation>&lt;=1%</translation>
    </message>
    <message>
        <source>&lt;=2%</source>
        <translation>&lt;=2%</translation>
    </message>
    <message>
        <source>&lt;=3%</source>
        <translation>&lt;=3%</translation>
    </message>
    <message>
        <source>&lt;=4%</source>
        <translation>&lt;=4%</translation>
    </message>
    <message>
        <source>&lt;=5%</source>
        <translation>&lt;=5%</translation>
    </message>
    <message>
        <source>&lt;=6%</source>
        <translation>&lt;=6%</translation>
    </message>
    <message>
        <source>&lt;=7%</source>
        <translation>&lt;=7%</translation>
    </message>
    <message>
        <source>&lt;=8%</source>
        <translation>&lt;=8%</translation>
    </message>
    <message>
        <source>&lt;=9%</source>
        <translation>&lt;=9%</translation>
    </message>
    <message>
        <source>&lt;=10%</source>
        <translation>&lt;=10%</translation>
    </message>
    <message>
        <source>计算</source>
        <translation>计算</translation>
    </message>
    <message>
        <source>SJW</source>
        <translation>SJW</translation>
    </message>
    <message>
        <source>BS1/SEG1</source>
        <translation>BS1/SEG1</translation>
    </message>
    <message>
        <source>BS2/SEG2</source>
        <translation>BS2/SEG2</translation>
    </message>
    <message>
        <source>BRP</source>
        <translation>BRP</translation>
    </message>
    <message>
        <source>采样点</source>
        <translation>采样点</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>波特率</translation>
    </message>
    <message>
        <source>误差</source>
        <translation>误差</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>波特率计算公式：</source>
        <translation>波特率计算公式：</translation>
    </message>
    <message>
        <source>采样点计算公式：</source>
        <translation>采样点计算公式：</translation>
    </message>
    <message>
        <source>采样点设置推荐：</source>
        <translation>采样点设置推荐：</translation>
    </message>
    <message>
        <source>波特率大于800K时设置为75%，大于500K时设置为80%，小于等于500K时设置为87.5%</source>
        <translation>波特率大于800K时设置为75%，大于500K时设置为80%，小于等于500K时设置为87.5%</translation>
    </message>
    <message>
        <source>波特率选择说明：</source>
        <translation>波特率选择说明：</translation>
    </message>
    <message>
        <source>最好选择误差值为0的波特率参数，或者误差尽量小的参数</source>
        <translation>最好选择误差值为0的波特率参数，或者误差尽量小的参数</translation>
    </message>
    <message>
        <source>SJW选择说明：</source>
        <translation>SJW选择说明：</translation>
    </message>
    <message>
        <source>若CAN系统时钟误差较大，可以适当调大SJW值</source>
        <translation>若CAN系统时钟误差较大，可以适当调大SJW值</translation>
    </message>
</context>
<context>
    <name>BridgeImagePart</name>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>读出数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>打开文件出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>文件过大或为空！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件不完整，没有一条完整的规则！列表保持不变。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件不完整，只读取了前 %1 条完整的规则！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BusViewAutoSave</name>
    <message>
        <source>停止保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动保存</source>
        <translation>自动保存</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>自动保存已结束，有 %1 帧报文未能写入文件。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止保存（写入失败）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动保存无法写入文件：
%1
%2

报文暂存在内存中，每隔 100 ms 尝试写入新文件；请检查目录和磁盘空间，或停止自动保存。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动保存无法写入文件：
%1
%2

自动保存已停止。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BusViewContextMenu</name>
    <message>
        <source>复制单元格</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复制整行</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BusViewController</name>
    <message>
        <source>视图操作</source>
        <translation>视图操作</translation>
    </message>
    <message>
        <source>暂停显示</source>
        <translation>暂停显示</translation>
    </message>
    <message>
        <source>滚动显示</source>
        <translation>滚动显示</translation>
    </message>
    <message>
        <source>显示设置</source>
        <translation>显示设置</translation>
    </message>
    <message>
        <source>更新显示</source>
        <translation>更新显示</translation>
    </message>
    <message>
        <source>数据操作</source>
        <translation>数据操作</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>清空数据</source>
        <translation>清空数据</translation>
    </message>
    <message>
        <source>自动保存</source>
        <translation>自动保存</translation>
    </message>
    <message>
        <source>数据过滤</source>
        <translation>数据过滤</translation>
    </message>
    <message>
        <source>帧数量</source>
        <translation>帧数量</translation>
    </message>
    <message>
        <source>继续显示</source>
        <translation>继续显示</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>确定要清空当前显示的所有数据？</source>
        <translation>确定要清空当前显示的所有数据？</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>临时数据文件写入失败，数据记录不完整（磁盘空间不足？）：
%1</source>
        <translation>临时数据文件写入失败，数据记录不完整（磁盘空间不足？）：
%1</translation>
    </message>
    <message>
        <source>临时数据文件无法创建，此通道的数据不会被记录：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>临时数据文件无法创建，标红的通道的数据不会被记录：
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已过滤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据过滤已开启：表格和帧数只包含通过过滤条件的帧。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BusViewTraceFiles</name>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>打开文件会清空当前视图所有数据，是否继续？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在打开文件...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件中没有可读取的报文（文件为空或格式不符），当前视图未改变。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开文件，当前视图未改变。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取的报文无法写入视图的临时文件（磁盘已满？）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不支持该文件的格式版本，当前视图未改变。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件不完整，已读取结尾之前的 %1 帧报文。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件已损坏，已读取损坏处之前的 %1 帧报文。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在保存文件...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存文件失败：
%1
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件中没有可显示的报文，当前视图未改变。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>打开记录文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已保存 %1 帧到 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>该文件格式不能保存：</source>
        <translation>该文件格式不能保存：</translation>
    </message>
</context>
<context>
    <name>ButtonBench::ButtonBenchDialog</name>
    <message>
        <source>按键测试</source>
        <translation>按键测试</translation>
    </message>
    <message>
        <source>按键测试(%1)</source>
        <translation>按键测试(%1)</translation>
    </message>
    <message>
        <source>背景光状态：</source>
        <translation>背景光状态：</translation>
    </message>
    <message>
        <source>常亮</source>
        <translation>常亮</translation>
    </message>
    <message>
        <source>通断循环</source>
        <translation>通断循环</translation>
    </message>
    <message>
        <source>亮度：</source>
        <translation>亮度：</translation>
    </message>
    <message>
        <source>亮时间(分钟)：</source>
        <translation>亮时间(分钟)：</translation>
    </message>
    <message>
        <source>灭时间(分钟)：</source>
        <translation>灭时间(分钟)：</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>未激活</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>等级-%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ButtonBench::ButtonPanelForm</name>
    <message>
        <source>设置</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>0 - 深度睡眠</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 - 睡眠</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2 - 待机</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3 - 行驶</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4 - 诊断</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5 - 远程驾驶</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>车辆状态：</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ButtonBench::DialogCarBntTest</name>
    <message>
        <source>按键测试(QZ8W)</source>
        <translation>按键测试(QZ8W)</translation>
    </message>
    <message>
        <source>产品型号选择：</source>
        <translation>产品型号选择：</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
</context>
<context>
    <name>ButtonPanel</name>
    <message>
        <source>左边按钮</source>
        <translation>左边按钮</translation>
    </message>
    <message>
        <source>右边按钮</source>
        <translation>右边按钮</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>下一曲</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音源</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂停</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>静音</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送</source>
        <translation>发送</translation>
    </message>
</context>
<context>
    <name>CANDBCViewForm</name>
    <message>
        <source>CAN DBC视图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>清空数据</source>
        <translation>清空数据</translation>
    </message>
    <message>
        <source>暂停显示</source>
        <translation>暂停显示</translation>
    </message>
    <message>
        <source>滚动显示</source>
        <translation>滚动显示</translation>
    </message>
    <message>
        <source>展开所有</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据过滤：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>消息名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>间隔时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件名称：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧序号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧ID(Hex)</source>
        <translation>帧ID(Hex)</translation>
    </message>
    <message>
        <source>长度</source>
        <translation>长度</translation>
    </message>
    <message>
        <source>数据(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间标识</source>
        <translation>时间标识</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>帧类型</source>
        <translation>帧类型</translation>
    </message>
    <message>
        <source>帧格式</source>
        <translation>帧格式</translation>
    </message>
    <message>
        <source>通道号</source>
        <translation>通道号</translation>
    </message>
    <message>
        <source>注释</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号序号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原始值(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>实际值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>值描述</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变换比例</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变换偏移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起始位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>位宽</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>接收</source>
        <translation>接收</translation>
    </message>
    <message>
        <source>扩展帧</source>
        <translation>扩展帧</translation>
    </message>
    <message>
        <source>标准帧</source>
        <translation>标准帧</translation>
    </message>
    <message>
        <source>远程帧</source>
        <translation>远程帧</translation>
    </message>
    <message>
        <source>数据帧</source>
        <translation>数据帧</translation>
    </message>
    <message>
        <source>错误帧</source>
        <translation>错误帧</translation>
    </message>
    <message>
        <source>添加曲线到</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>曲线显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>表盘显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>布尔量显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数值显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1信号曲线</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
</context>
<context>
    <name>CANUDSSettings</name>
    <message>
        <source>发送CAN类型</source>
        <translation>发送CAN类型</translation>
    </message>
</context>
<context>
    <name>CANViewForm</name>
    <message>
        <source>CAN视图</source>
        <translation>CAN视图</translation>
    </message>
    <message>
        <source>接收帧数：</source>
        <translation>接收帧数：</translation>
    </message>
    <message>
        <source>发送帧数：</source>
        <translation>发送帧数：</translation>
    </message>
    <message>
        <source>错误帧数：</source>
        <translation>错误帧数：</translation>
    </message>
    <message>
        <source>添加到发送列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动CAN总线！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Support Files(*.cdat *.blf *.csv *.asc *.txt *.can *.trc *.gz);;CAN raw data (*.cdat);;BLF Frame Logging Files(*.blf);;Comma separated value(*.csv);;Text file (*.txt);;ASCII File(*.asc);;CAN File(*.can);;PCAN-View Trace Data(*.trc);;gzip-compressed traces (*.gz);;Any file (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comma separated value(*.csv);;Comma separated value, gzip (*.csv.gz);;BLF Frame Logging Files(*.blf);;Text (*.txt);;ASCII File(*.asc);;ASCII File, gzip (*.asc.gz);;CAN raw data (*.cdat);;Hyper Text Markup Language (*.html)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
</context>
<context>
    <name>CanOfflineWriteJob</name>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>选中的帧数超过了设备的容量（%1帧），只有前%1帧会写入设备。是否继续？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>当前数据存储区域有数据，需要同时擦除CAN1/CAN2离线数据！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>要求的最低固件版本为：v1.6.8
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChipBurnLog</name>
    <message>
        <source>日期时间,设备号,通道号,烧写次数,烧写状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[日期时间][设备号][通道号][烧写次数]-烧写状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日志文件“%1”不是.csv或.txt文件，不能记录烧写结果</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日志文件“%1”无法打开：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日志文件“%1”写入失败：%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChipChannelForm</name>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>写入</source>
        <translation>写入</translation>
    </message>
    <message>
        <source>该通道正在使用中！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>初始化设备出错！</source>
        <translation>初始化设备出错！</translation>
    </message>
    <message>
        <source>状态</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChipImage</name>
    <message>
        <source>没有选择文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件过大（超过%1字节）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件中没有数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>程序过大（0x%1至0x%2超过%3字节）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件无法读取</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChipLoader</name>
    <message>
        <source>烧写已停止！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始发送第%1个测试文件数据...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第%1个测试文件数据发送完毕！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第%1个测试文件无法读取：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第%1个测试文件无法发送：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第%1个测试文件中没有可发送的数据：%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChipLoaderStation</name>
    <message>
        <source>打开文件</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>打开列表文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存的芯片型号（%1）超出范围，已改用%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>芯片型号：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应用程序：</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChipPinForm</name>
    <message>
        <source>消息</source>
        <translation>消息</translation>
    </message>
    <message>
        <source>开启自动烧录后，当检测到DI%1引脚为高电平时开始烧录！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开启状态输出后，烧写成功DO%1引脚输出高电平，烧写失败LIN%2输出高电平！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChipReadOut</name>
    <message>
        <source>文件“%1”无法写入：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件“%1”写入失败：%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChipReadStation</name>
    <message>
        <source>初始化设备出错！</source>
        <translation>初始化设备出错！</translation>
    </message>
    <message>
        <source>起始地址与读字节数超出范围！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该通道正在使用中！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取失败，文件未写入：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>ChipStation</name>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>烧写正在进行，是否停止烧写并关闭窗口？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使用该功能固件版本必须大于v1.6.6，请点击软件菜单【工具集合】-&gt;【固件升级】进行固件升级！</source>
        <translation>使用该功能固件版本必须大于v1.6.6，请点击软件菜单【工具集合】-&gt;【固件升级】进行固件升级！</translation>
    </message>
</context>
<context>
    <name>ChipStationLayout</name>
    <message>
        <source>烧写设备列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>测试文件列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写数据设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>一键烧写</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日志文件：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>速度：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>剩余次数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>烧写次数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>间隔时间(秒)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读数据设置</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CurveWidget</name>
    <message>
        <source>（右轴）</source>
        <translation>（右轴）</translation>
    </message>
    <message>
        <source>重置视图</source>
        <translation>重置视图</translation>
    </message>
    <message>
        <source>清空数据</source>
        <translation>清空数据</translation>
    </message>
    <message>
        <source>切换该曲线Y轴（左/右）</source>
        <translation>切换该曲线Y轴（左/右）</translation>
    </message>
    <message>
        <source>分道显示（每条曲线独立Y轴）</source>
        <translation>分道显示（每条曲线独立Y轴）</translation>
    </message>
    <message>
        <source>渲染模式</source>
        <translation>渲染模式</translation>
    </message>
    <message>
        <source>自动（推荐）</source>
        <translation>自动（推荐）</translation>
    </message>
    <message>
        <source>逐点连线</source>
        <translation>逐点连线</translation>
    </message>
    <message>
        <source>Min/Max 聚合</source>
        <translation>Min/Max 聚合</translation>
    </message>
    <message>
        <source>显示网格</source>
        <translation>显示网格</translation>
    </message>
    <message>
        <source>自动 Y 范围（左/右轴）</source>
        <translation>自动 Y 范围（左/右轴）</translation>
    </message>
    <message>
        <source>选择曲线颜色：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DBCDecoder</name>
    <message>
        <source>不是普通文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件有%1 MB，不读取超过%2 MB的DBC文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开文件：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件大于%1 MB，不读取</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不是DBC文件：其中没有DBC语句</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有找到报文（BO_）：数据库中没有报文</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第%1行：%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DBCNotes</name>
    <message>
        <source>%1 个信号的范围为 [0|0]（未给出）：按原始值范围（有符号时为补码范围）经系数和偏移计算（canmatrix 保留 0..0）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 个多路信号在使用 SG_MUL_VAL_ 的报文中没有自己的 SG_MUL_VAL_：按报文的多路开关和其 m 值解码（canmatrix 不解码）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件不是 UTF-8 编码，按 %1 读取</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DBCParser</name>
    <message>
        <source>没有%1文本编码，文件按UTF-8读取</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>引号中的文本没有结束，只读取这一行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已忽略语句中的零字节</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这一行不是DBC语句，已跳过</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>属性值（BA_）语句不完整，已跳过</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1语句不完整，已跳过</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文本不是有效的UTF-8（文件是否为GBK编码？），无法读取的字符已替换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文本不是有效的GBK（文件是否为UTF-8编码？），无法读取的字符已替换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报文标识符%1不是数字，已跳过该报文及其信号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已跳过没有名称的报文及其信号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报文（BO_）语句不完整，已跳过</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报文%1：数据长度%2不是数字，已跳过该报文及其信号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报文%1有%2个数据字节，一帧最多64个</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报文标识符%1重复定义（首次定义在第%2行）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已跳过第一个报文之前的信号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已跳过无法读取的报文的信号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已跳过没有名称的信号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号%1没有可读取的位布局</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号%1没有可读取的系数和偏移量，使用1和0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号%1没有可读取的范围</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号%1有%2位，信号为1到64位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号%1超出报文%3的%2个数据字节，帧外的位读作0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取的注释（CM_）：%1之后应为带引号的文本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取的注释（CM_）：报文标识符%1不是数字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扩展多路复用指定的报文%2的信号%1没有定义</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号%1的扩展多路复用：无法读取的数值范围“%2”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号%1有扩展多路复用，但它不是多路复用信号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有数值的文本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取%1的值描述（VAL_）：“%2”不是数值，已跳过该语句</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取的信号值类型（SIG_VALTYPE_）语句已跳过</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1的属性定义（BA_DEF_）：未知的值类型%2，已跳过该语句</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1的属性%2：值“%3”不是数字，不使用该值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报文%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DbcSendFrame</name>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>消息过滤：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>消息名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送者</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>注释</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>双击添加到发送列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>消息名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加到列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加所有到列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送模式：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>失败终止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>失败重传</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>循环发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有已启动的CAN通道，请先启动设备！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前通道没有DBC文件，请在通道设置的“协议解析”中选择DBC文件。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DBC文件中没有可发送的消息：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DecodedDataSave</name>
    <message>
        <source>保存数据到文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开文件出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>停止保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入文件出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存数据</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceLimits</name>
    <message>
        <source>第%1行</source>
        <translation>第%1行</translation>
    </message>
    <message>
        <source>第%1帧</source>
        <translation>第%1帧</translation>
    </message>
    <message>
        <source>所选设备无法按原样发送以下内容，未发送任何数据：</source>
        <translation>所选设备无法按原样发送以下内容，未发送任何数据：</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>……另有%1处</source>
        <translation>……另有%1处</translation>
    </message>
    <message>
        <source>设备不支持CAN FD</source>
        <translation>设备不支持CAN FD</translation>
    </message>
    <message>
        <source>设备每帧最多发送%1个数据字节，此处为%2个</source>
        <translation>设备每帧最多发送%1个数据字节，此处为%2个</translation>
    </message>
    <message>
        <source>设备每帧最多计%1次发送，此处为%2次</source>
        <translation>设备每帧最多计%1次发送，此处为%2次</translation>
    </message>
    <message>
        <source>设备最多重复列表%1次，此处为%2次</source>
        <translation>设备最多重复列表%1次，此处为%2次</translation>
    </message>
    <message>
        <source>第%1行“%2”</source>
        <translation>第%1行“%2”</translation>
    </message>
    <message>
        <source>设备的调度表最多容纳%1帧，此处为%2帧</source>
        <translation>设备的调度表最多容纳%1帧，此处为%2帧</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
</context>
<context>
    <name>DialogAbout</name>
    <message>
        <source>&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;p, li { white-space: pre-wrap; }&lt;/style&gt;&lt;/head&gt;
&lt;body style=&quot;font-size:9pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p align=&quot;center&quot;&gt;&lt;img src=&quot;:/image/dashboard_256px.png&quot; /&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot;font-weight:600;&quot;&gt;Ferrolyzer __Version&lt;/span&gt;&lt;/p&gt;
&lt;hr /&gt;
&lt;p&gt;&lt;span style=&quot;font-weight:600;&quot;&gt;软件版本：&lt;/span&gt;&lt;span&gt;__Version&lt;/span&gt;&lt;/p&gt;
&lt;p&gt;&lt;span style=&quot;font-weight:600;&quot;&gt;发布日期：&lt;/span&gt;&lt;span&gt;__BuildTime&lt;/span&gt;&lt;/p&gt;
&lt;p&gt;&lt;span style=&quot;font-weight:600;&quot;&gt;使用说明：&lt;/span&gt;&lt;span&gt;见随程序提供的README.md和docs文件夹。&lt;/span&gt;&lt;/p&gt;
&lt;p&gt;&lt;span style=&quot;font-weight:600;&quot;&gt;修正历史：&lt;/span&gt;&lt;/p&gt;
&lt;p&gt;&lt;span style=&quot;font-weight:600; color:#00aa00;&quot;&gt;v3.3 2025/03/03&lt;/span&gt;&lt;/p&gt;
&lt;p&gt;&lt;span&gt;1，设备管理：扫描USB和网络适配器，启动和停止各通道，适配器断开后自动重连并恢复通道；&lt;/span&gt;&lt;/p&gt;
&lt;p&gt;&lt;span&gt;2，通道设置：CAN和CAN FD波特率与位时间计算，LIN主从模式、供电及波特率自动识别；&lt;/span&gt;&lt;/p&gt;
&lt;p&gt;&lt;span&gt;3，CAN监控视图：实时显示、暂停、清除、软件过滤和按ID显示最新帧；&lt;/span&gt;&lt;/p&gt;
&lt;p&gt;&lt;span&gt;4，工程文件的保存与加载、软件设置、适配器IP配置；&lt;/span&gt;&lt;/p&gt;
&lt;p&gt;&lt;span&gt;5，附带模拟适配器库，没有硬件也可以演示全部已有功能。&lt;/span&gt;&lt;/p&gt;
&lt;p&gt;&lt;span style=&quot;font-weight:600;&quot;&gt;功能简介：&lt;/span&gt;&lt;/p&gt;
&lt;p&gt;&lt;span&gt;本软件配合总线适配器使用，对CAN、CAN FD和LIN等车载网络进行监控和通道配置。其它总线和工具正在开发中，尚未提供的功能在菜单中显示为不可用。&lt;/span&gt;&lt;/p&gt;
&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yyyy年MM月dd日</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关于</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>关于Qt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>&lt;p&gt;Qt 是一个用于跨平台应用程序开发的 C++ 工具包。&lt;/p&gt;&lt;p&gt;Qt 为所有主要的桌面操作系统提供单一源代码的可移植性。它也可用于嵌入式 Linux 以及其他嵌入式和移动操作系统。&lt;/p&gt;&lt;p&gt;Qt 提供多种授权方式，以满足各类用户的需要。&lt;/p&gt;&lt;p&gt;以我们的商业许可协议授权的 Qt 适用于开发专有/商业软件：您不想与第三方分享任何源代码，或无法遵守 GNU (L)GPL 的条款。&lt;/p&gt;&lt;p&gt;以 GNU (L)GPL 授权的 Qt 适用于开发 Qt&amp;nbsp;应用程序，前提是您能遵守相应许可的条款和条件。&lt;/p&gt;&lt;p&gt;Qt 授权的概况请见 &lt;a href=&quot;http://%2/&quot;&gt;%2&lt;/a&gt;。&lt;/p&gt;&lt;p&gt;版权所有 (C) %1 The Qt Company Ltd 及其他贡献者。&lt;/p&gt;&lt;p&gt;Qt 和 Qt 标志是 The Qt Company Ltd 的商标。&lt;/p&gt;&lt;p&gt;Qt 是 The Qt Company Ltd 作为开源项目开发的产品。更多信息请见 &lt;a href=&quot;http://%3/&quot;&gt;%3&lt;/a&gt;。&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogAddNode</name>
    <message>
        <source>节点地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>节点地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>节点类型：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>DialogAutoBaudRate</name>
    <message>
        <source>波特率自动识别</source>
        <translation>波特率自动识别</translation>
    </message>
    <message>
        <source>波特率最小值：</source>
        <translation>波特率最小值：</translation>
    </message>
    <message>
        <source>波特率最大值：</source>
        <translation>波特率最大值：</translation>
    </message>
    <message>
        <source>检测周期：</source>
        <translation>检测周期：</translation>
    </message>
    <message>
        <source>50 ms</source>
        <translation>50 ms</translation>
    </message>
    <message>
        <source>100 ms</source>
        <translation>100 ms</translation>
    </message>
    <message>
        <source>200 ms</source>
        <translation>200 ms</translation>
    </message>
    <message>
        <source>400 ms </source>
        <translation>400 ms </translation>
    </message>
    <message>
        <source>800 ms</source>
        <translation>800 ms</translation>
    </message>
    <message>
        <source>1000 ms</source>
        <translation>1000 ms</translation>
    </message>
    <message>
        <source>2000 ms</source>
        <translation>2000 ms</translation>
    </message>
    <message>
        <source>3000 ms</source>
        <translation>3000 ms</translation>
    </message>
    <message>
        <source>总线上接有其他主机，并且有数据在传输</source>
        <translation>总线上接有其他主机，并且有数据在传输</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>消息</source>
        <translation>消息</translation>
    </message>
    <message>
        <source>未识别到波特率，可能是以下原因：</source>
        <translation>未识别到波特率，可能是以下原因：</translation>
    </message>
    <message>
        <source>1，总线上本身没有数据传输。</source>
        <translation>1，总线上本身没有数据传输。</translation>
    </message>
    <message>
        <source>2，设置的波特率探测范围不包含实际的波特率值。</source>
        <translation>2，设置的波特率探测范围不包含实际的波特率值。</translation>
    </message>
    <message>
        <source>3，只接了从机，但是勾选了“总线上接有其他主机，并且有数据在传输”。</source>
        <translation>3，只接了从机，但是勾选了“总线上接有其他主机，并且有数据在传输”。</translation>
    </message>
    <message>
        <source>4，检查接线是否跟软件选择的LIN通道匹配。</source>
        <translation>4，检查接线是否跟软件选择的LIN通道匹配。</translation>
    </message>
    <message>
        <source>5，检查适配器的GND是否跟LIN总线对应的负极可靠连接？</source>
        <translation>5，检查适配器的GND是否跟LIN总线对应的负极可靠连接？</translation>
    </message>
    <message>
        <source>6，当前总线可能不是LIN总线，可以用示波器或者逻辑分析仪抓波形发给我我们技术支持确认。</source>
        <translation>6，当前总线可能不是LIN总线，可以用示波器或者逻辑分析仪抓波形发给我我们技术支持确认。</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>识别到波特率：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogAutoSaveCANSetting</name>
    <message>
        <source>定时保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>定量保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>定时抽样保存</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogAutoSaveLINSetting</name>
    <message>
        <source>定时保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>定量保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>定时保存时间：</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogAutoSaveSENTSetting</name>
    <message>
        <source>定时保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>定量保存</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogAutoSaveSetting</name>
    <message>
        <source>自动保存文件设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存方式：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>间隔时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分钟</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>小时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单个文件帧数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件目录：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择目录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件名称：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件后缀：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日期时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>递增序号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件类型：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起始序号：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择文件路径...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应用于：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogAutoSaveSifSetting</name>
    <message>
        <source>定时保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>定量保存</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogBootloader</name>
    <message>
        <source>固件升级</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择设备：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扫描设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备信息</source>
        <translation>设备信息</translation>
    </message>
    <message>
        <source>擦除数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件文件：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开固件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>升级固件</source>
        <translation>升级固件</translation>
    </message>
    <message>
        <source>自动升级所有与当前选中设备同型号(设备号高3位一致)的设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>升级所有设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SENT模块固件，没有可以不选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件信息:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>               固件名称:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>               编译日期:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>               固件版本:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>               设备序号:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>               固件功能:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>硬件信息:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>支持</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不支持</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>打开设备失败！</source>
        <translation>打开设备失败！</translation>
    </message>
    <message>
        <source>获取固件信息失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>当前固件文件跟设备不匹配，是否继续更新！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>网络设备在网络连接状态下不能升级固件！请先通过USB连接设备后再进行固件升级！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先打开固件文件！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件文件与该型号设备不匹配，已取消批量升级！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扫描设备失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未找到同型号设备！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>批量升级</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>即将依次升级 %1 台设备(设备号高3位: %2)，升级过程中请勿断开任何设备。是否继续？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>---- 开始升级第 %1/%2 台设备(设备号: %3) ----</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>---- 批量升级完成：成功 %1 台，失败 %2 台 ----</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开设备失败！请检查设备连接是否正常！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认擦除用户区数据？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户区数据1成功擦除！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户区数据1擦除失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户区数据2成功擦除！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户区数据2擦除失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户区数据3成功擦除！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户区数据3擦除失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户区数据4成功擦除！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户区数据4擦除失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>默认用户区数据成功擦除！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>默认用户区数据擦除失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在线固件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>               产品型号:------&gt; %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>               生产日期:------&gt; %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>               主芯片型号:----&gt; %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>               硬件版本号:----&gt; %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>               CAN通道数:-----&gt; %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>               LIN通道数:-----&gt; %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>               EEPROM容量:----&gt; %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>               外部Flash容量:-&gt; %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>               以太网控制:----&gt; %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>               VBAT输出通道:--&gt; %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择文件：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>失败设备号：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogBusDisplaySetting</name>
    <message>
        <source>显示设置</source>
        <translation>显示设置</translation>
    </message>
    <message>
        <source>显示列</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示统计错误帧</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送帧颜色：</source>
        <translation>发送帧颜色：</translation>
    </message>
    <message>
        <source>接收帧颜色：</source>
        <translation>接收帧颜色：</translation>
    </message>
    <message>
        <source>错误帧颜色：</source>
        <translation>错误帧颜色：</translation>
    </message>
    <message>
        <source>发送背景色：</source>
        <translation>发送背景色：</translation>
    </message>
    <message>
        <source>接收背景色：</source>
        <translation>接收背景色：</translation>
    </message>
    <message>
        <source>错误背景色：</source>
        <translation>错误背景色：</translation>
    </message>
    <message>
        <source>时间戳格式：</source>
        <translation>时间戳格式：</translation>
    </message>
    <message>
        <source>数据显示格式：</source>
        <translation>数据显示格式：</translation>
    </message>
    <message>
        <source>十六进制</source>
        <translation>十六进制</translation>
    </message>
    <message>
        <source>十进制</source>
        <translation>十进制</translation>
    </message>
    <message>
        <source>二进制</source>
        <translation>二进制</translation>
    </message>
</context>
<context>
    <name>DialogCAN2LIN</name>
    <message>
        <source>CAN&amp;LIN互转</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAN类型</source>
        <translation>CAN类型</translation>
    </message>
    <message>
        <source>CAN数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>转换类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据转发类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>转换周期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIN数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIN校验类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAN设备通道：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIN设备通道：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在线转换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启动在线转换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>将列表数据写入设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从设备读出数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新增一行规则</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>显示转换规则说明</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAN_R -&gt; LIN_W：收到的CAN帧转换为LIN帧发送（主机写或从机应答）；CAN_W &lt;- LIN_R：读到的LIN帧转换为CAN帧发送（主机读或从机接收）。原始转发：转发收到的数据；特定数据：发送规则里的数据。转换周期：两次转换之间的最短时间(ms)。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CANFD加速</source>
        <translation>CANFD加速</translation>
    </message>
    <message>
        <source>标准帧</source>
        <translation>标准帧</translation>
    </message>
    <message>
        <source>扩展帧</source>
        <translation>扩展帧</translation>
    </message>
    <message>
        <source>数据帧</source>
        <translation>数据帧</translation>
    </message>
    <message>
        <source>远程帧</source>
        <translation>远程帧</translation>
    </message>
    <message>
        <source>原始转发</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>特定数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标准校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增强校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>请先启动CAN和LIN通道之后再添加数据！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最多只能添加64行！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入数据太多，请减小写入数据量！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择相同设备的CAN和LIN！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有CAN2LIN配置数据！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有CAN2LIN转换数据！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止转换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在转换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从设备读出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新增一行</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogCAN2PWM</name>
    <message>
        <source>CAN转PWM</source>
        <translation>CAN转PWM</translation>
    </message>
    <message>
        <source>波形示例</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>预分频器值：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>占空比精度：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>占空比参数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>相位参数值：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>波形极性：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>空闲低电平</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>空闲高电平</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时钟频率：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>占空比：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参数设置</source>
        <translation>参数设置</translation>
    </message>
    <message>
        <source>设备和CAN通道：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备和PWM通道：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧类型：</source>
        <translation>帧类型：</translation>
    </message>
    <message>
        <source>标准帧</source>
        <translation>标准帧</translation>
    </message>
    <message>
        <source>扩展帧</source>
        <translation>扩展帧</translation>
    </message>
    <message>
        <source>CAN数据：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VBAT输出电压：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>转换说明</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>波形极性 = CAN.Data[3].bit6	PWM通道 = CAN.Data[1] &gt;&gt; 4
预分频器值 = CAN.Data[0] + 256 × (CAN.Data[1] &amp; 0x0F)	占空比精度 = CAN.Data[2] + 256 × (CAN.Data[3] &amp; 0x0F)
占空比参数 = CAN.Data[4] + 256 × CAN.Data[5]	相位参数值 = CAN.Data[6] + 256 × CAN.Data[7]
PWM启停 = CAN.Data[3].bit4	使能5V转12V = CAN.Data[3].bit5
PWM输出频率 = __PCLK / (预分频器值 × 占空比精度)
PWM占空比 = (占空比参数 / 占空比精度) × 100%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置设备失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启动PWM失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>请先启动CAN通道！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电压(V)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>适配器重新连接后，PWM输出未能重新启动（返回值%1），输出已停止。</source>
        <translation>适配器重新连接后，PWM输出未能重新启动（返回值%1），输出已停止。</translation>
    </message>
</context>
<context>
    <name>DialogCANAddUserSig</name>
    <message>
        <source>编辑信号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>消息名称：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>消息类型：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标准帧</source>
        <translation>标准帧</translation>
    </message>
    <message>
        <source>扩展帧</source>
        <translation>扩展帧</translation>
    </message>
    <message>
        <source>消息ID值：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号名称：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>字节顺序：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号索引：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号单位：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据类型：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号长度：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号缩放：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号偏移：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>说明：消息名称和信号名称必须填，相同ID的消息名称必须一致，信号名称不能重复</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>帧名称或者信号名称为空！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前信号名称已存在，继续操作会覆盖之前信号，是否继续？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>名称和单位中不能含有逗号或换行符！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogCANAutoBaud</name>
    <message>
        <source>CAN波特率探测</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>波特率(Kbps)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>波特率参数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>探测结果</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SJW：</source>
        <translation>SJW：</translation>
    </message>
    <message>
        <source>波特率最范围：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>～</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kbps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TDC：</source>
        <translation>TDC：</translation>
    </message>
    <message>
        <source>总线上有数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>快速探测</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>精确探测</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BRP=%2,BS1=%3,BS2=%4,SJW=%5,SP=%6%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>打开设备失败！</source>
        <translation>打开设备失败！</translation>
    </message>
    <message>
        <source>初始化配置CAN%1失败！</source>
        <translation>初始化配置CAN%1失败！</translation>
    </message>
    <message>
        <source>探测CAN波特率异常！ret=%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>探测CAN波特率异常！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未探测到任何CAN波特率！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该行没有波特率参数，不能使用！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>探测到波特率：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogCANBootloader</name>
    <message>
        <source>CAN固件升级</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>固件文件：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存储位宽：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>发送ID：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收ID：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧类型：</source>
        <translation>帧类型：</translation>
    </message>
    <message>
        <source>标准帧</source>
        <translation>标准帧</translation>
    </message>
    <message>
        <source>扩展帧</source>
        <translation>扩展帧</translation>
    </message>
    <message>
        <source>帧周期(ms)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>所有节点</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加节点</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扫描节点</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新固件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>初始化配置设备失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4，检查总线接线是否正确？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开文件失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取固件文件失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件文件中没有数据！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送CAN数据失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1，检查CAN总线波特率是否匹配？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2，检查总线终端电阻是否接好？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3，单片机程序CAN引脚配置是否跟硬件匹配？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件文件过大（超过 %1 MB）！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起始地址：%1</source>
        <translation>起始地址：%1</translation>
    </message>
</context>
<context>
    <name>DialogCANChSetting</name>
    <message>
        <source>功能选择</source>
        <translation>功能选择</translation>
    </message>
    <message>
        <source>参数设置</source>
        <translation>参数设置</translation>
    </message>
    <message>
        <source>设备设置</source>
        <translation>设备设置</translation>
    </message>
</context>
<context>
    <name>DialogCANDisplaySetting</name>
    <message>
        <source>显示设置</source>
        <translation>显示设置</translation>
    </message>
    <message>
        <source>帧ID</source>
        <translation>帧ID</translation>
    </message>
    <message>
        <source>长度</source>
        <translation>长度</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>时间戳</source>
        <translation>时间戳</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>帧类型</source>
        <translation>帧类型</translation>
    </message>
    <message>
        <source>帧格式</source>
        <translation>帧格式</translation>
    </message>
    <message>
        <source>CAN类型</source>
        <translation>CAN类型</translation>
    </message>
    <message>
        <source>通道号</source>
        <translation>通道号</translation>
    </message>
    <message>
        <source>设备号</source>
        <translation>设备号</translation>
    </message>
    <message>
        <source>发送帧颜色：</source>
        <translation>发送帧颜色：</translation>
    </message>
    <message>
        <source>发送背景色：</source>
        <translation>发送背景色：</translation>
    </message>
    <message>
        <source>接收帧颜色：</source>
        <translation>接收帧颜色：</translation>
    </message>
    <message>
        <source>接收背景色：</source>
        <translation>接收背景色：</translation>
    </message>
    <message>
        <source>错误帧颜色：</source>
        <translation>错误帧颜色：</translation>
    </message>
    <message>
        <source>错误背景色：</source>
        <translation>错误背景色：</translation>
    </message>
    <message>
        <source>时间戳格式：</source>
        <translation>时间戳格式：</translation>
    </message>
    <message>
        <source>相对时间</source>
        <translation>相对时间</translation>
    </message>
    <message>
        <source>增量时间</source>
        <translation>增量时间</translation>
    </message>
    <message>
        <source>系统时间</source>
        <translation>系统时间</translation>
    </message>
    <message>
        <source>原始时间</source>
        <translation>原始时间</translation>
    </message>
    <message>
        <source>数据显示格式：</source>
        <translation>数据显示格式：</translation>
    </message>
    <message>
        <source>十六进制</source>
        <translation>十六进制</translation>
    </message>
    <message>
        <source>十进制</source>
        <translation>十进制</translation>
    </message>
    <message>
        <source>二进制</source>
        <translation>二进制</translation>
    </message>
    <message>
        <source>字符串</source>
        <translation>字符串</translation>
    </message>
</context>
<context>
    <name>DialogCANFilterSetting</name>
    <message>
        <source>CAN过滤器设置</source>
        <translation>CAN过滤器设置</translation>
    </message>
    <message>
        <source>简易设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID格式说明：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1，ID用十六进制格式表示；</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2，ID末尾加上x或者X表示 当前ID为扩展帧ID，比如0x123x；</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4，不同的ID之间用空格隔开；</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 过滤规则：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不接收指定ID数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>只接收指定ID数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>范围设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收帧类型：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标准帧</source>
        <translation>标准帧</translation>
    </message>
    <message>
        <source>扩展帧</source>
        <translation>扩展帧</translation>
    </message>
    <message>
        <source>ID高29位值(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收ID个数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收ID范围(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>～</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加到列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>设置过滤器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收帧类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收帧ID高位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收帧ID个数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收帧ID最小值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收帧ID最大值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID高%1位值(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>请先启动CAN总线！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已达当前设备支持的过滤器数上限！请先删除部分过滤器配置后再重试！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID格式错误：%1，ID须为十六进制数！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>设置过滤器成功，立即生效！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置过滤器失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
</context>
<context>
    <name>DialogCANLINKey</name>
    <message>
        <source>按键功能配置</source>
        <translation>按键功能配置</translation>
    </message>
    <message>
        <source>设备选择：</source>
        <translation>设备选择：</translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按键引脚</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>触发类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在线控制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单按键控制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>组合键值(二进制)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使用引脚配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>组合按键控制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>低电平</source>
        <translation>低电平</translation>
    </message>
    <message>
        <source>上升沿</source>
        <translation>上升沿</translation>
    </message>
    <message>
        <source>下降沿</source>
        <translation>下降沿</translation>
    </message>
    <message>
        <source>高电平</source>
        <translation>高电平</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>当前功能暂未实现！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开列表文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>组合按键控制按键总数不能大于4个，请去掉多余的按键！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动需要发送数据的CAN或者LIN通道，以便获取通道配置参数！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送数据通道不能包含按键通道！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>相同按键不能配置多个不同的数据！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有读取到CAN&amp;LIN数据！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入数据太多，请减小写入数据量！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读出数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有正确的数据！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入文件：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogCANListFileSend</name>
    <message>
        <source>发送模式：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>顺序发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>并行发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>设备未能接收全部数据，发送已停止！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送失败，设备连接已断开！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件中的帧数超过%1帧，只发送前%1帧！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogCANLoadRate</name>
    <message>
        <source>总线利用率</source>
        <translation>总线利用率</translation>
    </message>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>刷新时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前速率：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧/秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前负载率：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>实时保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>总线速率</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(千帧/秒)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>总线负载</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>写入文件失败：%1
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>无法创建文件：%1
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
</context>
<context>
    <name>DialogCANMsgSoftFilter</name>
    <message>
        <source>CAN数据过滤</source>
        <translation>CAN数据过滤</translation>
    </message>
    <message>
        <source>ID过滤：</source>
        <translation>ID过滤：</translation>
    </message>
    <message>
        <source>指定帧ID值</source>
        <translation>指定帧ID值</translation>
    </message>
    <message>
        <source>指定帧ID范围</source>
        <translation>指定帧ID范围</translation>
    </message>
    <message>
        <source>最小ID值(Hex)：</source>
        <translation>最小ID值(Hex)：</translation>
    </message>
    <message>
        <source>最大ID值(Hex)：</source>
        <translation>最大ID值(Hex)：</translation>
    </message>
    <message>
        <source>ID列表(Hex)：</source>
        <translation>ID列表(Hex)：</translation>
    </message>
    <message>
        <source>数据值：</source>
        <translation>数据值：</translation>
    </message>
    <message>
        <source>帧长度：</source>
        <translation>帧长度：</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>5</source>
        <translation>5</translation>
    </message>
    <message>
        <source>6</source>
        <translation>6</translation>
    </message>
    <message>
        <source>7</source>
        <translation>7</translation>
    </message>
    <message>
        <source>8</source>
        <translation>8</translation>
    </message>
    <message>
        <source>12</source>
        <translation>12</translation>
    </message>
    <message>
        <source>16</source>
        <translation>16</translation>
    </message>
    <message>
        <source>20</source>
        <translation>20</translation>
    </message>
    <message>
        <source>24</source>
        <translation>24</translation>
    </message>
    <message>
        <source>32</source>
        <translation>32</translation>
    </message>
    <message>
        <source>48</source>
        <translation>48</translation>
    </message>
    <message>
        <source>64</source>
        <translation>64</translation>
    </message>
    <message>
        <source>不比对</source>
        <translation>不比对</translation>
    </message>
    <message>
        <source>帧方向：</source>
        <translation>帧方向：</translation>
    </message>
    <message>
        <source>发送帧</source>
        <translation>发送帧</translation>
    </message>
    <message>
        <source>接收帧</source>
        <translation>接收帧</translation>
    </message>
    <message>
        <source>帧类型：</source>
        <translation>帧类型：</translation>
    </message>
    <message>
        <source>标准帧</source>
        <translation>标准帧</translation>
    </message>
    <message>
        <source>扩展帧</source>
        <translation>扩展帧</translation>
    </message>
    <message>
        <source>帧格式：</source>
        <translation>帧格式：</translation>
    </message>
    <message>
        <source>数据帧</source>
        <translation>数据帧</translation>
    </message>
    <message>
        <source>远程帧</source>
        <translation>远程帧</translation>
    </message>
    <message>
        <source>CAN类型：</source>
        <translation>CAN类型：</translation>
    </message>
    <message>
        <source>CAN</source>
        <translation>CAN</translation>
    </message>
    <message>
        <source>CANFD</source>
        <translation>CANFD</translation>
    </message>
    <message>
        <source>CANFD加速</source>
        <translation>CANFD加速</translation>
    </message>
    <message>
        <source>过滤类型：</source>
        <translation>过滤类型：</translation>
    </message>
    <message>
        <source>过滤满足条件的帧</source>
        <translation>过滤满足条件的帧</translation>
    </message>
    <message>
        <source>显示满足条件的帧</source>
        <translation>显示满足条件的帧</translation>
    </message>
    <message>
        <source>注意：ID列表中不同的ID用空格隔开，填16进制的ID，类似于“1F0 1F1 1F2”这样填写</source>
        <translation>注意：ID列表中不同的ID用空格隔开，填16进制的ID，类似于“1F0 1F1 1F2”这样填写</translation>
    </message>
    <message>
        <source>注意：数据列表中不同数据用空格隔开，填16进制的数据，类似于“1F F1 12”这样填写，不填写表示不对比数据</source>
        <translation>注意：数据列表中不同数据用空格隔开，填16进制的数据，类似于“1F F1 12”这样填写，不填写表示不对比数据</translation>
    </message>
    <message>
        <source>数据过滤</source>
        <translation>数据过滤</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>ID列表中的“%1”不是有效的16进制帧ID(0~1FFFFFFF)，请重新填写</source>
        <translation>ID列表中的“%1”不是有效的16进制帧ID(0~1FFFFFFF)，请重新填写</translation>
    </message>
    <message>
        <source>数据值“%1”无效，请填写最多8个16进制字节(00~FF)，用空格隔开</source>
        <translation>数据值“%1”无效，请填写最多8个16进制字节(00~FF)，用空格隔开</translation>
    </message>
</context>
<context>
    <name>DialogCANPlayBackSet</name>
    <message>
        <source>回放设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送加速：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送步长：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>以下ID格式不正确（例如 0x123、0x18FF50E5x、0x7FF r）：
%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogCANPlayback</name>
    <message>
        <source>CAN数据回放</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>发送进度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送控制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>发送到总线</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表循环</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动CAN！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Support Files(*.cdat *.blf *.csv *.asc *.txt *.can *.trc);;CAN raw data (*.cdat);;BLF Frame Logging Files(*.blf);;Comma separated value(*.csv);;Text file (*.txt);;ASCII File(*.asc);;CAN File(*.can);;PCAN-View Trace Data(*.trc);;Any file (*)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogCANRelayType</name>
    <message>
        <source>中继类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>转换类型：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>实时转换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在线转换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中继类型：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAN1-&gt;CAN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAN2-&gt;CAN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAN1&lt;-&gt;CAN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自定义转换数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前转换说明：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前转换说明：
适配器CAN1接收到数据之后立即通过CAN2转发数据，CAN2接收到数据不向CAN1转发数据，软件只显示CAN1收到的数据，不显示CAN2发送的数据。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前转换说明：
适配器CAN2接收到数据之后立即通过CAN1转发数据，CAN1接收到数据不向CAN2转发数据，软件只显示CAN1收到的数据，不显示CAN2发送的数据。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前转换说明：
适配器任意通道接收到数据后立即向另外一个通道转发数据，软件只显示接收到的数据，不显示转发的数据。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前转换说明：
适配器根据中继转发规则列表中的数据进行数据转发，软件只显示接收到的数据，不显示转发的数据。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前转换说明：
适配器接收数据到软件后根据中继转发规则列表中的数据进行数据转发，软件会显示接收到的数据和转发后的数据。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogCANSerialConfig</name>
    <message>
        <source>自定义</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>CAN串口控制配置</source>
        <translation>CAN串口控制配置</translation>
    </message>
    <message>
        <source>CAN参数配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正常模式</source>
        <translation>正常模式</translation>
    </message>
    <message>
        <source>自发自收</source>
        <translation>自发自收</translation>
    </message>
    <message>
        <source>禁止</source>
        <translation>禁止</translation>
    </message>
    <message>
        <source>使能</source>
        <translation>使能</translation>
    </message>
    <message>
        <source>波特率计算器</source>
        <translation>波特率计算器</translation>
    </message>
    <message>
        <source>通道选择：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工作模式：</source>
        <translation>工作模式：</translation>
    </message>
    <message>
        <source>终端电阻：</source>
        <translation>终端电阻：</translation>
    </message>
    <message>
        <source>波特率：</source>
        <translation>波特率：</translation>
    </message>
    <message>
        <source>BRP：</source>
        <translation>BRP：</translation>
    </message>
    <message>
        <source>SEG1：</source>
        <translation>SEG1：</translation>
    </message>
    <message>
        <source>SEG2：</source>
        <translation>SEG2：</translation>
    </message>
    <message>
        <source>SJW：</source>
        <translation>SJW：</translation>
    </message>
    <message>
        <source>采样点：</source>
        <translation>采样点：</translation>
    </message>
    <message>
        <source>全选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>反选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAN发送调度表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAN接收调度表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读出</source>
        <translation>读出</translation>
    </message>
    <message>
        <source>写入</source>
        <translation>写入</translation>
    </message>
    <message>
        <source>擦除数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧类型</source>
        <translation>帧类型</translation>
    </message>
    <message>
        <source>帧格式</source>
        <translation>帧格式</translation>
    </message>
    <message>
        <source>帧ID(Hex)</source>
        <translation>帧ID(Hex)</translation>
    </message>
    <message>
        <source>数据(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧周期(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标准帧</source>
        <translation>标准帧</translation>
    </message>
    <message>
        <source>扩展帧</source>
        <translation>扩展帧</translation>
    </message>
    <message>
        <source>数据帧</source>
        <translation>数据帧</translation>
    </message>
    <message>
        <source>远程帧</source>
        <translation>远程帧</translation>
    </message>
    <message>
        <source>取消所有行的勾选</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogCANStatus</name>
    <message>
        <source>CAN总线状态</source>
        <translation>CAN总线状态</translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>总线状态：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告错误：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>被动错误：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送错误计数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收错误计数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最新错误说明：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无</source>
        <translation>无</translation>
    </message>
    <message>
        <source>发送显性电平，但监视的总线值为隐性</source>
        <translation>发送显性电平，但监视的总线值为隐性</translation>
    </message>
    <message>
        <source>发送隐性电平，但监视的总线值为显性</source>
        <translation>发送隐性电平，但监视的总线值为显性</translation>
    </message>
    <message>
        <source>发送报文未应答</source>
        <translation>发送报文未应答</translation>
    </message>
    <message>
        <source>接收报文的固定格式部分格式错误</source>
        <translation>接收报文的固定格式部分格式错误</translation>
    </message>
    <message>
        <source>CRC错误</source>
        <translation>CRC错误</translation>
    </message>
    <message>
        <source>位填充错误</source>
        <translation>位填充错误</translation>
    </message>
    <message>
        <source>器件进入离线状态（且自动恢复）</source>
        <translation>器件进入离线状态（且自动恢复）</translation>
    </message>
    <message>
        <source>接收的CAN FD报文的ESI标志置1</source>
        <translation>接收的CAN FD报文的ESI标志置1</translation>
    </message>
    <message>
        <source>DLC不匹配</source>
        <translation>DLC不匹配</translation>
    </message>
    <message>
        <source>无错误</source>
        <translation>无错误</translation>
    </message>
    <message>
        <source>填充错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>格式错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应答错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>位隐性错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>位显性错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>DialogCANUDS</name>
    <message>
        <source>CAN UDS诊断</source>
        <translation>CAN UDS诊断</translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>物理地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>功能地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>响应地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>物理地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>功能地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更多设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务编辑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UDS服务</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogCANUDSBootConfig</name>
    <message>
        <source>UDS流程配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参数设置</source>
        <translation>参数设置</translation>
    </message>
    <message>
        <source>添加到列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>指令列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除选中行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加需要发送的数据文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加暂停</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加延时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入流程文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出流程文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应用到执行器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>描述</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>流程文件保存失败：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>流程文件中有%1个步骤无法执行，已标记在列表中。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开列表文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送数据</source>
        <translation>发送数据</translation>
    </message>
    <message>
        <source>更新到列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>延时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂停</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>流程文件</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogCANUDSBootloader</name>
    <message>
        <source>CAN UDS固件升级</source>
        <translation>CAN UDS固件升级</translation>
    </message>
    <message>
        <source>指令列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>执行次数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>CANFD加速</source>
        <translation>CANFD加速</translation>
    </message>
    <message>
        <source>自适应</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扩展帧</source>
        <translation>扩展帧</translation>
    </message>
    <message>
        <source>物理地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>功能地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>响应地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更多设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>流程文件：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开流程文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置流程文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>执行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动执行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>请先启动CAN总线！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上一次执行尚未结束，请稍后再试。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>[%1]开始升级刷写</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[%1]升级刷写完毕</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>升级刷写</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogCANUDSSettings</name>
    <message>
        <source>UDS固件升级设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>常规设置</source>
        <translation>常规设置</translation>
    </message>
    <message>
        <source>物理地址(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>功能地址(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>响应地址(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送CAN类型：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CANFD加速</source>
        <translation>CANFD加速</translation>
    </message>
    <message>
        <source>发送单帧长度：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自适应</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扩展帧</source>
        <translation>扩展帧</translation>
    </message>
    <message>
        <source>响应超时(ms)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>会话保持</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>物理地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>功能地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送周期(ms)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>抑制响应</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启动会话保持功能</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogCRCSetting</name>
    <message>
        <source>CRC参数设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>名称：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>宽度：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&#x3000;多项式：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>初值：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出异或：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入反转</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出反转</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1：%2</translation>
    </message>
</context>
<context>
    <name>DialogCanRelay</name>
    <message>
        <source>CAN中继</source>
        <translation>CAN中继</translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAN1_总线类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAN1_帧类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAN1_帧格式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAN1_数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>转换通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>转换周期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAN2_总线类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAN2_帧类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAN2_帧格式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAN2_数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAN设备通道：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>过滤不在列表中的消息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始转换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>将转换规则数据写入设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从设备读出转换规则数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新增一行规则文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开列表文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存列表文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CANFD加速</source>
        <translation>CANFD加速</translation>
    </message>
    <message>
        <source>标准帧</source>
        <translation>标准帧</translation>
    </message>
    <message>
        <source>扩展帧</source>
        <translation>扩展帧</translation>
    </message>
    <message>
        <source>数据帧</source>
        <translation>数据帧</translation>
    </message>
    <message>
        <source>远程帧</source>
        <translation>远程帧</translation>
    </message>
    <message>
        <source>原始转发</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>特定数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>屏蔽该帧</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>请先同时启动2通道CAN之后再操作！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最多只能添加64行！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入数据太多，请减小写入数据量！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动两个CAN通道！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有CAN中继配置数据！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>在线转换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置中继状态失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>实时转换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止转换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>适配器中继仍在运行，是否关闭中继？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从设备读出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新增一行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第%1条规则：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>适配器重新连接后，中继未能重新启动（返回值%1），中继已停止。</source>
        <translation>适配器重新连接后，中继未能重新启动（返回值%1），中继已停止。</translation>
    </message>
</context>
<context>
    <name>DialogDecodeLINData</name>
    <message>
        <source>LIN数据批量解析转换</source>
        <translation>LIN数据批量解析转换</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择目录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始转换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>协议文件(LDF)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIN数据文件目录：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>解析后文件目录：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>转换进度：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开LDF文件</source>
        <translation>打开LDF文件</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>打开文件出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前文件不是合法的ldf文件，请重新选择正确的文件！</source>
        <translation>当前文件不是合法的ldf文件，请重新选择正确的文件！</translation>
    </message>
    <message>
        <source>LDF文件中有无法解析的内容，这些内容已被忽略：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择LIN数据目录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择保存目录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择数据解析协议文件(.ldf)！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择解析后的文件输出目录！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择LIN数据文件目录！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>消息</source>
        <translation>消息</translation>
    </message>
    <message>
        <source>数据文件解析完毕！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>转换已取消。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从“%1”文件中获取LIN数据...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在解析数据并写入“%1”文件...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”未能转换：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”已转换 %2 帧报文，但文件有问题：%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LDF文件不存在：%1</source>
        <translation>LDF文件不存在：%1</translation>
    </message>
    <message>
        <source>LIN数据文件目录不存在：%1</source>
        <translation>LIN数据文件目录不存在：%1</translation>
    </message>
    <message>
        <source>解析后文件目录不存在：%1</source>
        <translation>解析后文件目录不存在：%1</translation>
    </message>
    <message>
        <source>该目录中没有LIN数据文件（*.asc、*.csv、*.ldat）：%1</source>
        <translation>该目录中没有LIN数据文件（*.asc、*.csv、*.ldat）：%1</translation>
    </message>
    <message>
        <source>“%1” → “%2”：%3帧</source>
        <translation>“%1” → “%2”：%3帧</translation>
    </message>
    <message>
        <source>（文件有问题：%1）</source>
        <translation>（文件有问题：%1）</translation>
    </message>
    <message>
        <source>“%1”：%2</source>
        <translation>“%1”：%2</translation>
    </message>
    <message>
        <source>转换已取消，未开始</source>
        <translation>转换已取消，未开始</translation>
    </message>
    <message>
        <source>未解析</source>
        <translation>未解析</translation>
    </message>
    <message>
        <source>已解析%1个文件（共%2个）：</source>
        <translation>已解析%1个文件（共%2个）：</translation>
    </message>
    <message>
        <source>未解析的文件：</source>
        <translation>未解析的文件：</translation>
    </message>
</context>
<context>
    <name>DialogDeviceManage</name>
    <message>
        <source>设备管理</source>
        <translation>设备管理</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>启动</source>
        <translation>启动</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>网关：</source>
        <translation>网关：</translation>
    </message>
    <message>
        <source>选择当前设备所在网关地址</source>
        <translation>选择当前设备所在网关地址</translation>
    </message>
    <message>
        <source>扫描USB设备</source>
        <translation>扫描USB设备</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>扫描网络设备</source>
        <translation>扫描网络设备</translation>
    </message>
    <message>
        <source>新增虚拟设备</source>
        <translation>新增虚拟设备</translation>
    </message>
    <message>
        <source>启动所有总线</source>
        <translation>启动所有总线</translation>
    </message>
    <message>
        <source>停止所有总线</source>
        <translation>停止所有总线</translation>
    </message>
    <message>
        <source>启动总线</source>
        <translation>启动总线</translation>
    </message>
    <message>
        <source>停止总线</source>
        <translation>停止总线</translation>
    </message>
    <message>
        <source>移除设备</source>
        <translation>移除设备</translation>
    </message>
    <message>
        <source>设备信息</source>
        <translation>设备信息</translation>
    </message>
    <message>
        <source>升级固件</source>
        <translation>升级固件</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>初始化配置CAN%1失败！</source>
        <translation>初始化配置CAN%1失败！</translation>
    </message>
    <message>
        <source>启动CAN%1接收数据失败！</source>
        <translation>启动CAN%1接收数据失败！</translation>
    </message>
    <message>
        <source>初始化配置LIN%1失败！</source>
        <translation>初始化配置LIN%1失败！</translation>
    </message>
    <message>
        <source>控制VBAT输出12V失败！</source>
        <translation>控制VBAT输出12V失败！</translation>
    </message>
    <message>
        <source>初始化配置SENT%1失败！</source>
        <translation>初始化配置SENT%1失败！</translation>
    </message>
    <message>
        <source>配置SENT%1接口电压失败！</source>
        <translation>配置SENT%1接口电压失败！</translation>
    </message>
    <message>
        <source>SIF%1参数配置错误！</source>
        <translation>SIF%1参数配置错误！</translation>
    </message>
    <message>
        <source>KWP%1初始化配置错误！</source>
        <translation>KWP%1初始化配置错误！</translation>
    </message>
    <message>
        <source>初始化配置ELINS%1失败！</source>
        <translation>初始化配置ELINS%1失败！</translation>
    </message>
    <message>
        <source>初始化配置MeLiBu%1失败！</source>
        <translation>初始化配置MeLiBu%1失败！</translation>
    </message>
    <message>
        <source>初始化配置LUMIBUS%1失败！</source>
        <translation>初始化配置LUMIBUS%1失败！</translation>
    </message>
    <message>
        <source>初始化配置EUCAN%1失败！</source>
        <translation>初始化配置EUCAN%1失败！</translation>
    </message>
    <message>
        <source>初始化配置NCAN%1失败！</source>
        <translation>初始化配置NCAN%1失败！</translation>
    </message>
    <message>
        <source>打开设备失败！</source>
        <translation>打开设备失败！</translation>
    </message>
    <message>
        <source>获取设备信息失败！</source>
        <translation>获取设备信息失败！</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>虚拟设备仅用于软件功能演示或者数据查看，不能进行真实总线通信，是否继续？</source>
        <translation>虚拟设备仅用于软件功能演示或者数据查看，不能进行真实总线通信，是否继续？</translation>
    </message>
    <message>
        <source>模拟适配器场景有误：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在等待设备%1响应……</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未找到设备，请检查适配器的连接后重新扫描。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部CAN通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部LIN通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>固件更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>消息</source>
        <translation>消息</translation>
    </message>
    <message>
        <source>固件升级成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前设备固件为BOOT固件，需要更新固件后才能使用！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前设备有新版本的固件，是否进行固件更新？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不更新</source>
        <translation>不更新</translation>
    </message>
    <message>
        <source>不再提示</source>
        <translation>不再提示</translation>
    </message>
    <message>
        <source>设备正在更新固件，请等待更新结束。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备正在初始化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备%1正在使用中（%2），请先停止后再更新固件。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模拟适配器场景警告：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>芯片烧写</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通道LIN%1正在被“%2”使用，请先停止后再启动！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备%1的连接已断开，它的通道已停止。请检查连接后重新启动通道。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备序号:%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件名称:%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编译日期:%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件版本:%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件功能:%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备：%1，当前固件：%2，新固件：%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>初始化配置UCAN%1失败！</source>
        <translation>初始化配置UCAN%1失败！</translation>
    </message>
</context>
<context>
    <name>DialogDeviceSetting</name>
    <message>
        <source>设备设置</source>
        <translation>设备设置</translation>
    </message>
    <message>
        <source>基础设置</source>
        <translation>基础设置</translation>
    </message>
    <message>
        <source>自动重传：</source>
        <translation>自动重传：</translation>
    </message>
    <message>
        <source>禁止</source>
        <translation>禁止</translation>
    </message>
    <message>
        <source>使能</source>
        <translation>使能</translation>
    </message>
    <message>
        <source>VBAT电压：</source>
        <translation>VBAT电压：</translation>
    </message>
    <message>
        <source>不控制</source>
        <translation>不控制</translation>
    </message>
    <message>
        <source>12V</source>
        <translation>12V</translation>
    </message>
    <message>
        <source>5V</source>
        <translation>5V</translation>
    </message>
    <message>
        <source>接收错误：</source>
        <translation>接收错误：</translation>
    </message>
    <message>
        <source>不接收</source>
        <translation>不接收</translation>
    </message>
    <message>
        <source>接收</source>
        <translation>接收</translation>
    </message>
    <message>
        <source>CANFD校验：</source>
        <translation>CANFD校验：</translation>
    </message>
    <message>
        <source>Non ISO</source>
        <translation>Non ISO</translation>
    </message>
    <message>
        <source>CANFD ISO</source>
        <translation>CANFD ISO</translation>
    </message>
    <message>
        <source>工作模式：</source>
        <translation>工作模式：</translation>
    </message>
    <message>
        <source>正常模式</source>
        <translation>正常模式</translation>
    </message>
    <message>
        <source>自发自收</source>
        <translation>自发自收</translation>
    </message>
    <message>
        <source>监控模式</source>
        <translation>监控模式</translation>
    </message>
    <message>
        <source>终端电阻：</source>
        <translation>终端电阻：</translation>
    </message>
    <message>
        <source>仲裁域波特率</source>
        <translation>仲裁域波特率</translation>
    </message>
    <message>
        <source>波特率：</source>
        <translation>波特率：</translation>
    </message>
    <message>
        <source>BRP：</source>
        <translation>BRP：</translation>
    </message>
    <message>
        <source>SEG1：</source>
        <translation>SEG1：</translation>
    </message>
    <message>
        <source>SEG2：</source>
        <translation>SEG2：</translation>
    </message>
    <message>
        <source>SJW：</source>
        <translation>SJW：</translation>
    </message>
    <message>
        <source>采样点：</source>
        <translation>采样点：</translation>
    </message>
    <message>
        <source>探测波特率</source>
        <translation>探测波特率</translation>
    </message>
    <message>
        <source>波特率计算器</source>
        <translation>波特率计算器</translation>
    </message>
    <message>
        <source>数据域波特率</source>
        <translation>数据域波特率</translation>
    </message>
    <message>
        <source>TDC：</source>
        <translation>TDC：</translation>
    </message>
    <message>
        <source>E2E算法</source>
        <translation>E2E算法</translation>
    </message>
    <message>
        <source>算法文件：</source>
        <translation>算法文件：</translation>
    </message>
    <message>
        <source>E2E安全算法文件，没有可以不选择</source>
        <translation>E2E安全算法文件，没有可以不选择</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>协议解析</source>
        <translation>协议解析</translation>
    </message>
    <message>
        <source>协议文件：</source>
        <translation>协议文件：</translation>
    </message>
    <message>
        <source>协议解析文件（DBC格式），没有可以不选择</source>
        <translation>协议解析文件（DBC格式），没有可以不选择</translation>
    </message>
    <message>
        <source>文件编码：</source>
        <translation>文件编码：</translation>
    </message>
    <message>
        <source>GBK</source>
        <translation>GBK</translation>
    </message>
    <message>
        <source>UTF8</source>
        <translation>UTF8</translation>
    </message>
    <message>
        <source>协议：</source>
        <translation>协议：</translation>
    </message>
    <message>
        <source>普通</source>
        <translation>普通</translation>
    </message>
    <message>
        <source>J1939</source>
        <translation>J1939</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>位定时参数超出设备允许范围：BRP=%1，SEG1=%2，SEG2=%3，SJW=%4</source>
        <translation>位定时参数超出设备允许范围：BRP=%1，SEG1=%2，SEG2=%3，SJW=%4</translation>
    </message>
    <message>
        <source>打开DBC文件</source>
        <translation>打开DBC文件</translation>
    </message>
    <message>
        <source>打开E2E安全算法文件</source>
        <translation>打开E2E安全算法文件</translation>
    </message>
    <message>
        <source>获取E2E安全算法函数失败！要求函数原型为：</source>
        <translation>获取E2E安全算法函数失败！要求函数原型为：</translation>
    </message>
    <message>
        <source>（另有%1个问题，见日志）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取DBC文件：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DBC文件%1中有无法解析的内容，其余部分已加载：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1不是DBC文件（其中没有任何DBC语句），通道没有启动。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogELINSPlayback</name>
    <message>
        <source>ELINS数据回放</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>发送进度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送控制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>发送到总线</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表循环</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动ELINS并配置为主机模式！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Support Files(*.elinsdat *.elinsplayback *.csv *.txt);;ELINS Data(*.elinsdat);;ELINS playback file(*.elinsplayback);;Comma separated value(*.csv);;Text File (*.txt);;Any file (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>以下文件没有解析出需要发送的数据，请检查文件格式：
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1：跳过 %2 行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第 %1 行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第 %1 行：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>……另有 %1 行</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogELINSPlaybackSetting</name>
    <message>
        <source>回放设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>需要发送的写数据设备ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>需要发送的读数据设备ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-1表示连续发送，大于0表示每发这么多帧暂停一次</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送加速：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送步长：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件中没有写数据帧</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件中没有读数据帧</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>写数据设备ID和读数据设备ID至少要勾选一个！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogELINSSetting</name>
    <message>
        <source>适用于英迪芯(indiemicro)芯片UART-CAN协议</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogElmosFlashLoader</name>
    <message>
        <source>保存文件</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Elmos芯片读写</source>
        <translation>Elmos芯片读写</translation>
    </message>
    <message>
        <source>Hex或者A43格式程序文件，必须选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hex格式EEPROM文件，没有可以不选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROM文件，新版E521.39才需要</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>烧录日志文件保存文件，可以不选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应用程序：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EEPROM：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROM：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读出</source>
        <translation>读出</translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>用户程序：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>节点地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起始地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读字节数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>打开列表文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>请先选择读数据通道！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先选择数据保存文件路径！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogFirmwareBrowser</name>
    <message>
        <source>在线固件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务器：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>大小</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>版本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>刷新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未设置固件服务器(%1)！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在读取文件列表...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取固件服务器失败：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务器上没有该型号的固件！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在下载%1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载固件失败：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存固件文件失败：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已下载到：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogGetStartAddr</name>
    <message>
        <source>起始地址</source>
        <translation>起始地址</translation>
    </message>
    <message>
        <source>起始地址(Hex)：</source>
        <translation>起始地址(Hex)：</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>起始地址：%1</source>
        <translation>起始地址：%1</translation>
    </message>
</context>
<context>
    <name>DialogHelp</name>
    <message>
        <source>帮助</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>感谢使用Ferrolyzer！
使用方法、支持的适配器和各项功能见随程序提供的文档。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本地帮助文档</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未找到随程序提供的文档</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>DialogHexDataEdit</name>
    <message>
        <source>数据编辑</source>
        <translation>数据编辑</translation>
    </message>
    <message>
        <source>数据字节数：</source>
        <translation>数据字节数：</translation>
    </message>
</context>
<context>
    <name>DialogIPConfig</name>
    <message>
        <source>IP地址配置</source>
        <translation>IP地址配置</translation>
    </message>
    <message>
        <source>设备选择：</source>
        <translation>设备选择：</translation>
    </message>
    <message>
        <source>IP分配：</source>
        <translation>IP分配：</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>固定</source>
        <translation>固定</translation>
    </message>
    <message>
        <source>IP地址：</source>
        <translation>IP地址：</translation>
    </message>
    <message>
        <source>子网掩码：</source>
        <translation>子网掩码：</translation>
    </message>
    <message>
        <source>网关：</source>
        <translation>网关：</translation>
    </message>
    <message>
        <source>读出</source>
        <translation>读出</translation>
    </message>
    <message>
        <source>写入</source>
        <translation>写入</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>请先连接设备！</source>
        <translation>请先连接设备！</translation>
    </message>
    <message>
        <source>请输入完整的IP地址信息！</source>
        <translation>请输入完整的IP地址信息！</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>写入IP地址信息成功！</source>
        <translation>写入IP地址信息成功！</translation>
    </message>
    <message>
        <source>写入IP地址信息失败！</source>
        <translation>写入IP地址信息失败！</translation>
    </message>
</context>
<context>
    <name>DialogIndieFlashLoader</name>
    <message>
        <source>Indie固件升级</source>
        <translation>Indie固件升级</translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>保存文件</translation>
    </message>
</context>
<context>
    <name>DialogInit</name>
    <message>
        <source>功能选择</source>
        <translation>功能选择</translation>
    </message>
    <message>
        <source>参数设置</source>
        <translation>参数设置</translation>
    </message>
    <message>
        <source>设备设置</source>
        <translation>设备设置</translation>
    </message>
</context>
<context>
    <name>DialogKWPSetting</name>
    <message>
        <source>诊断仪</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>监控器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>外接电压</source>
        <translation>外接电压</translation>
    </message>
    <message>
        <source>模式选择：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接口电压：</source>
        <translation>接口电压：</translation>
    </message>
    <message>
        <source>波特率值：</source>
        <translation>波特率值：</translation>
    </message>
    <message>
        <source>发送字节间隔(ms)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>响应超时(ms)：</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogLINAddUserSig</name>
    <message>
        <source>ID(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  帧名称：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号名称：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号单位：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号索引：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号长度：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号偏移：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号缩放：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>说明1：信号物理值=信号偏移+信号缩放*原始值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>说明2：同一个ID对应的帧名称必须一致，且必须填帧名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>说明3：信号名称必须填，且不能重复</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑信号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>帧名称或者信号名称为空！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>名称和单位中不能含有逗号或换行符！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前信号名称已存在，继续操作会覆盖之前信号，是否继续？</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogLINBootloader</name>
    <message>
        <source>LIN固件升级</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>固件文件：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>帧间隔：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存储位宽：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送ID：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收ID：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验类型：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标准校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增强校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>所有节点</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加节点</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扫描节点</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新固件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>发送LIN数据失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1，检查LIN总线波特率是否匹配？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2，检查12V接口电压是否正常？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3，检查总线是否有短路情况？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取固件文件失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开文件失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件文件中没有数据！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件文件过大（超过 %1 MB）！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogLINDisplaySetting</name>
    <message>
        <source>显示设置</source>
        <translation>显示设置</translation>
    </message>
    <message>
        <source>帧ID</source>
        <translation>帧ID</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间戳</source>
        <translation>时间戳</translation>
    </message>
    <message>
        <source>通道号</source>
        <translation>通道号</translation>
    </message>
    <message>
        <source>事件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示统计错误帧</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送帧颜色：</source>
        <translation>发送帧颜色：</translation>
    </message>
    <message>
        <source>接收帧颜色：</source>
        <translation>接收帧颜色：</translation>
    </message>
    <message>
        <source>错误帧颜色：</source>
        <translation>错误帧颜色：</translation>
    </message>
    <message>
        <source>发送背景色：</source>
        <translation>发送背景色：</translation>
    </message>
    <message>
        <source>接收背景色：</source>
        <translation>接收背景色：</translation>
    </message>
    <message>
        <source>错误背景色：</source>
        <translation>错误背景色：</translation>
    </message>
    <message>
        <source>时间戳格式：</source>
        <translation>时间戳格式：</translation>
    </message>
    <message>
        <source>相对时间</source>
        <translation>相对时间</translation>
    </message>
    <message>
        <source>增量时间</source>
        <translation>增量时间</translation>
    </message>
    <message>
        <source>系统时间</source>
        <translation>系统时间</translation>
    </message>
    <message>
        <source>原始时间</source>
        <translation>原始时间</translation>
    </message>
    <message>
        <source>数据显示格式：</source>
        <translation>数据显示格式：</translation>
    </message>
    <message>
        <source>十六进制</source>
        <translation>十六进制</translation>
    </message>
    <message>
        <source>十进制</source>
        <translation>十进制</translation>
    </message>
    <message>
        <source>二进制</source>
        <translation>二进制</translation>
    </message>
    <message>
        <source>字符串</source>
        <translation>字符串</translation>
    </message>
</context>
<context>
    <name>DialogLINFrame</name>
    <message>
        <source>LDF发送数据</source>
        <translation>LDF发送数据</translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>调度表：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>循环执行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单次执行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>没有检测到已导入的LDF协议文件，无法进行LDF发送！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先停止LIN，然后在启动LIN设置界面的“协议文件”栏导入LDF文件，然后重新启动LIN再使用LDF发送功能。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E2E选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>禁止</source>
        <translation>禁止</translation>
    </message>
    <message>
        <source>使能</source>
        <translation>使能</translation>
    </message>
    <message>
        <source>%1 / %2：时隙 %3 ms，至少需要 %4 ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>调度表的时间无法实现（波特率 %1 bit/s），未执行：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置从机ID模式失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止执行</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogLINListFileSend</name>
    <message>
        <source>循环次数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>文件中的帧数超过%1帧，只发送前%1帧！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开文件出错！
文件名为：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件格式错误！
文件名为：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogLINMsgSoftFilter</name>
    <message>
        <source>LIN数据过滤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID过滤：</source>
        <translation>ID过滤：</translation>
    </message>
    <message>
        <source>指定帧ID值</source>
        <translation>指定帧ID值</translation>
    </message>
    <message>
        <source>指定帧ID范围</source>
        <translation>指定帧ID范围</translation>
    </message>
    <message>
        <source>最小ID值(Hex)：</source>
        <translation>最小ID值(Hex)：</translation>
    </message>
    <message>
        <source>最大ID值(Hex)：</source>
        <translation>最大ID值(Hex)：</translation>
    </message>
    <message>
        <source>ID列表(Hex)：</source>
        <translation>ID列表(Hex)：</translation>
    </message>
    <message>
        <source>数据值：</source>
        <translation>数据值：</translation>
    </message>
    <message>
        <source>帧长度：</source>
        <translation>帧长度：</translation>
    </message>
    <message>
        <source>不比对</source>
        <translation>不比对</translation>
    </message>
    <message>
        <source>帧类型：</source>
        <translation>帧类型：</translation>
    </message>
    <message>
        <source>过滤类型：</source>
        <translation>过滤类型：</translation>
    </message>
    <message>
        <source>过滤满足条件的帧</source>
        <translation>过滤满足条件的帧</translation>
    </message>
    <message>
        <source>显示满足条件的帧</source>
        <translation>显示满足条件的帧</translation>
    </message>
    <message>
        <source>注意：ID列表中不同的ID用空格隔开，填16进制的ID，类似于“10 11 1F”这样填写</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>注意：数据过滤列表中不同的数据用空格隔开，填16进制的ID，类似于“12 13 1F 18”这样填写</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据过滤</source>
        <translation>数据过滤</translation>
    </message>
    <message>
        <source>错误帧</source>
        <translation>错误帧</translation>
    </message>
    <message>
        <source>主机写</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主机读</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从机写</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从机读</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同步间隔</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>ID列表中的“%1”不是有效的16进制帧ID(0~3F)，请重新填写</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据值“%1”无效，请填写最多8个16进制字节(00~FF)，用空格隔开</source>
        <translation>数据值“%1”无效，请填写最多8个16进制字节(00~FF)，用空格隔开</translation>
    </message>
</context>
<context>
    <name>DialogLINPlayback</name>
    <message>
        <source>数据回放</source>
        <translation>数据回放</translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>发送进度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送控制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>发送到总线</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表循环</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加延时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动LIN并配置为主机模式！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Support Files(*.ldat *.blf *.csv *.asc *.txt *.ltrc);;LIN raw data (*.ldat);;Comma separated value(*.csv);;BLF Frame Logging Files(*.blf);;Text File (*.txt);;ASCII File(*.asc);;LIN Trc File (*.ltrc);;Any file (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>延时时间(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>延时</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogLINPlaybackSetting</name>
    <message>
        <source>回放设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主机写数据ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主机读数据ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送加速：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送步长：</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogLINSetting</name>
    <message>
        <source>LIN设置</source>
        <translation>LIN设置</translation>
    </message>
    <message>
        <source>主从模式：</source>
        <translation>主从模式：</translation>
    </message>
    <message>
        <source>从机</source>
        <translation>从机</translation>
    </message>
    <message>
        <source>主机</source>
        <translation>主机</translation>
    </message>
    <message>
        <source>波特率值：</source>
        <translation>波特率值：</translation>
    </message>
    <message>
        <source>38400</source>
        <translation>38400</translation>
    </message>
    <message>
        <source>19200</source>
        <translation>19200</translation>
    </message>
    <message>
        <source>14400</source>
        <translation>14400</translation>
    </message>
    <message>
        <source>9600</source>
        <translation>9600</translation>
    </message>
    <message>
        <source>4800</source>
        <translation>4800</translation>
    </message>
    <message>
        <source>2400</source>
        <translation>2400</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>探测波特率</source>
        <translation>探测波特率</translation>
    </message>
    <message>
        <source>接口电压：</source>
        <translation>接口电压：</translation>
    </message>
    <message>
        <source>外接电压</source>
        <translation>外接电压</translation>
    </message>
    <message>
        <source>12V</source>
        <translation>12V</translation>
    </message>
    <message>
        <source>5V</source>
        <translation>5V</translation>
    </message>
    <message>
        <source>同步间隔：</source>
        <translation>同步间隔：</translation>
    </message>
    <message>
        <source>10</source>
        <translation>10</translation>
    </message>
    <message>
        <source>11</source>
        <translation>11</translation>
    </message>
    <message>
        <source>12</source>
        <translation>12</translation>
    </message>
    <message>
        <source>13</source>
        <translation>13</translation>
    </message>
    <message>
        <source>14</source>
        <translation>14</translation>
    </message>
    <message>
        <source>15</source>
        <translation>15</translation>
    </message>
    <message>
        <source>16</source>
        <translation>16</translation>
    </message>
    <message>
        <source>17</source>
        <translation>17</translation>
    </message>
    <message>
        <source>18</source>
        <translation>18</translation>
    </message>
    <message>
        <source>19</source>
        <translation>19</translation>
    </message>
    <message>
        <source>20</source>
        <translation>20</translation>
    </message>
    <message>
        <source>21</source>
        <translation>21</translation>
    </message>
    <message>
        <source>22</source>
        <translation>22</translation>
    </message>
    <message>
        <source>23</source>
        <translation>23</translation>
    </message>
    <message>
        <source>24</source>
        <translation>24</translation>
    </message>
    <message>
        <source>25</source>
        <translation>25</translation>
    </message>
    <message>
        <source>26</source>
        <translation>26</translation>
    </message>
    <message>
        <source>27</source>
        <translation>27</translation>
    </message>
    <message>
        <source>28</source>
        <translation>28</translation>
    </message>
    <message>
        <source>29</source>
        <translation>29</translation>
    </message>
    <message>
        <source>30</source>
        <translation>30</translation>
    </message>
    <message>
        <source>31</source>
        <translation>31</translation>
    </message>
    <message>
        <source>32</source>
        <translation>32</translation>
    </message>
    <message>
        <source>33</source>
        <translation>33</translation>
    </message>
    <message>
        <source>34</source>
        <translation>34</translation>
    </message>
    <message>
        <source>35</source>
        <translation>35</translation>
    </message>
    <message>
        <source>36</source>
        <translation>36</translation>
    </message>
    <message>
        <source>37</source>
        <translation>37</translation>
    </message>
    <message>
        <source>38</source>
        <translation>38</translation>
    </message>
    <message>
        <source>39</source>
        <translation>39</translation>
    </message>
    <message>
        <source>40</source>
        <translation>40</translation>
    </message>
    <message>
        <source>bit</source>
        <translation>bit</translation>
    </message>
    <message>
        <source>协议文件：</source>
        <translation>协议文件：</translation>
    </message>
    <message>
        <source>协议文件（LDF格式），没有可以不选择</source>
        <translation>协议文件（LDF格式），没有可以不选择</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>算法文件：</source>
        <translation>算法文件：</translation>
    </message>
    <message>
        <source>E2E算法文件，没有可以不选择</source>
        <translation>E2E算法文件，没有可以不选择</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>若不使能适配器的5V转12V，则需要在VBAT引脚外接LIN总线电压到适配器才能正常工作！</source>
        <translation>若不使能适配器的5V转12V，则需要在VBAT引脚外接LIN总线电压到适配器才能正常工作！</translation>
    </message>
    <message>
        <source>打开LDF文件</source>
        <translation>打开LDF文件</translation>
    </message>
    <message>
        <source>当前文件不是合法的ldf文件，请重新选择正确的文件！</source>
        <translation>当前文件不是合法的ldf文件，请重新选择正确的文件！</translation>
    </message>
    <message>
        <source>打开E2E安全算法文件</source>
        <translation>打开E2E安全算法文件</translation>
    </message>
    <message>
        <source>获取E2E安全算法函数失败！要求函数原型为：</source>
        <translation>获取E2E安全算法函数失败！要求函数原型为：</translation>
    </message>
    <message>
        <source>LDF文件中有无法解析的内容，这些内容已被忽略：</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogLINUDS</name>
    <message>
        <source>LIN UDS诊断</source>
        <translation>LIN UDS诊断</translation>
    </message>
    <message>
        <source>更多设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>请求ID(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>响应ID(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>节点地址(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UDS服务</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UDS诊断</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务编辑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有以主机模式运行的LIN通道</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogLINUDSBootSetting</name>
    <message>
        <source>LIN UDS设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>常规设置</source>
        <translation>常规设置</translation>
    </message>
    <message>
        <source>请求ID(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>响应ID(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧周期(ms)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>响应超时(ms)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>物理地址(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>功能地址ID(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安全访问</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>27服务安全解锁算法dll文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>解锁算法：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>种子扩展数据，没有可以不填</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>种子扩展：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>会话保持</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>物理地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>功能地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>节点地址(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求PDU(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>抑制响应</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启动会话保持功能</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送周期(ms)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
</context>
<context>
    <name>DialogLINUDSBootloader</name>
    <message>
        <source>LIN UDS固件升级</source>
        <translation>LIN UDS固件升级</translation>
    </message>
    <message>
        <source>指令列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>执行次数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>更多设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>请求ID(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>响应ID(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开流程文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置流程文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>执行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>流程文件：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>请先启动LIN总线并配置为主机模式！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>上一次执行尚未结束，请稍后再试。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[%1]开始升级刷写</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[%1]升级刷写完毕</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>升级刷写</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogLUMIBUSSetting</name>
    <message>
        <source>适用于络明芯微(Lumissil)芯片UART-CAN协议</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogMLXFlashLoader</name>
    <message>
        <source>MLX芯片烧写</source>
        <translation>MLX芯片烧写</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>引导程序：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户程序：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>烧录日志文件，可以不选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>协议：</source>
        <translation>协议：</translation>
    </message>
    <message>
        <source>读出</source>
        <translation>读出</translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>节点地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起始地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读字节数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有可用的通道！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择文件！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NVRAM：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>保存文件</translation>
    </message>
</context>
<context>
    <name>DialogMeLiBuSetting</name>
    <message>
        <source>适用于迈来芯(Melexis)芯片UART-CAN协议</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogNCANDisplaySetting</name>
    <message>
        <source>显示设置</source>
        <translation>显示设置</translation>
    </message>
    <message>
        <source>显示统计错误帧</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>相对时间</source>
        <translation>相对时间</translation>
    </message>
    <message>
        <source>增量时间</source>
        <translation>增量时间</translation>
    </message>
    <message>
        <source>系统时间</source>
        <translation>系统时间</translation>
    </message>
    <message>
        <source>原始时间</source>
        <translation>原始时间</translation>
    </message>
    <message>
        <source>十六进制</source>
        <translation>十六进制</translation>
    </message>
    <message>
        <source>十进制</source>
        <translation>十进制</translation>
    </message>
    <message>
        <source>二进制</source>
        <translation>二进制</translation>
    </message>
    <message>
        <source>时间戳格式：</source>
        <translation>时间戳格式：</translation>
    </message>
    <message>
        <source>数据显示格式：</source>
        <translation>数据显示格式：</translation>
    </message>
    <message>
        <source>命令</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>长度</source>
        <translation>长度</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应答</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>方向</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>事件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送帧颜色：</source>
        <translation>发送帧颜色：</translation>
    </message>
    <message>
        <source>接收帧颜色：</source>
        <translation>接收帧颜色：</translation>
    </message>
    <message>
        <source>错误帧颜色：</source>
        <translation>错误帧颜色：</translation>
    </message>
    <message>
        <source>发送背景色：</source>
        <translation>发送背景色：</translation>
    </message>
    <message>
        <source>接收背景色：</source>
        <translation>接收背景色：</translation>
    </message>
    <message>
        <source>错误背景色：</source>
        <translation>错误背景色：</translation>
    </message>
    <message>
        <source>时间标识</source>
        <translation>时间标识</translation>
    </message>
</context>
<context>
    <name>DialogPWM</name>
    <message>
        <source>PWM输出</source>
        <translation>PWM输出</translation>
    </message>
    <message>
        <source>波形示例</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>频率：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>占空比：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参数设置</source>
        <translation>参数设置</translation>
    </message>
    <message>
        <source>输出频率值：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>占空比参数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>相位参数值：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0V(需要外接电压)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>12V</source>
        <translation>12V</translation>
    </message>
    <message>
        <source>5V</source>
        <translation>5V</translation>
    </message>
    <message>
        <source>输出电压：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>空闲低电平</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>空闲高电平</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>波形极性：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出脉冲数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出波形时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使能上拉电阻</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出PWM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>占空比变化波形</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>占空比值变化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变化方式：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变化周期：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变化间隔：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变化公式：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止PWM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>所选设备没有PWM输出！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>适配器的PWM时钟无法产生%1 Hz的频率！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置设备失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启动PWM失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>适配器没有接受新的PWM参数！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>适配器拒绝了新的占空比（返回值%1），占空比变化已停止！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先选择PWM通道！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1没有单独的离线数据存储区，不能写入设备！请选择LIN通道。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>%1没有单独的离线数据存储区，只写入LIN通道的数据。是否继续？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电压(V)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>要求的最低固件版本为：v1.7.1
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读出数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前数据存储区域有数据，需要同时擦除LIN%1/LIN%2离线数据！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>适配器重新连接后，PWM输出未能重新启动（返回值%1），输出已停止。</source>
        <translation>适配器重新连接后，PWM输出未能重新启动（返回值%1），输出已停止。</translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
</context>
<context>
    <name>DialogPWMListOut</name>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>确定要删除选中行消息？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定要清空列表中的所有数据？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存列表文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>无法写入文件“%1”：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开列表文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开文件“%1”！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表最多%1行，文件“%2”中其余的%3行没有载入！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先选择PWM通道！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>所选设备没有PWM输出！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选中了%1步，适配器最多保存%2步，只有前%2步会写入设备。是否继续？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PWM列表输出</source>
        <translation>PWM列表输出</translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出频率(Hz)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>占空比值(%)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出时间(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>执行次数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>外接电压</source>
        <translation>外接电压</translation>
    </message>
    <message>
        <source>12V</source>
        <translation>12V</translation>
    </message>
    <message>
        <source>5V</source>
        <translation>5V</translation>
    </message>
    <message>
        <source>输出电压：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>空闲低电平</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>空闲高电平</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>波形极性：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>循环次数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出PWM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新增一行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表操作</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>反选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法保存临时列表文件“%1”：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止输出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第%1行的输出时间“%2”不是毫秒数，请输入一个整数！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第%1行：适配器的PWM时钟无法产生%2 Hz的频率！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表中没有选中的数据！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上一次的列表输出还没有结束，请稍后再试！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表输出没有开始：%1 返回 %2（适配器拒绝了PWM设置）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表输出在第%1步停止：%2 返回 %3（适配器拒绝了该步的设置）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>要求的最低固件版本为：v1.7.1
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>适配器重新连接后，PWM列表输出未能重新启动（%1 返回 %2），输出已停止。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogPWMSetting</name>
    <message>
        <source>探测</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>空闲低电平</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>空闲高电平</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>外接电源</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>12V</source>
        <translation>12V</translation>
    </message>
    <message>
        <source>5V</source>
        <translation>5V</translation>
    </message>
    <message>
        <source>1us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>10us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>20us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>50us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模式：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>频率：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>占空比：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>极性：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电压：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>精&#x3000;度：</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogPWMSniffer</name>
    <message>
        <source>PWM监控</source>
        <translation>PWM监控</translation>
    </message>
    <message>
        <source>波形示例</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0V(需要外接电压)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>12V</source>
        <translation>12V</translation>
    </message>
    <message>
        <source>5V</source>
        <translation>5V</translation>
    </message>
    <message>
        <source>接口电压：</source>
        <translation>接口电压：</translation>
    </message>
    <message>
        <source>1us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>10us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>20us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>50us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>150us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>200us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>250us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间精度：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时钟频率：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>占空比：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新时间：</source>
        <translation>更新时间：</translation>
    </message>
    <message>
        <source>ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>探测PWM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 文件路径：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存全部</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止探测</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>请先选择PWM通道！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置接口电压失败（返回值%1），没有开始探测！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启动PWM探测失败（返回值%1）！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取PWM探测数据失败（返回值%1），探测已停止！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取PWM探测数据失败（返回值%1），保存已停止！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使用该功能需要把固件版本升级到v1.8.3及以上才支持！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>无法写入文件“%1”：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入文件“%1”出错，保存已停止：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>低电平时间(us),高电平时间(us),频率(Hz),占空比(%)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电压(V)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>适配器重新连接后，PWM探测未能重新启动（返回值%1），探测已停止。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogRegisterBusSetting</name>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
</context>
<context>
    <name>DialogSENTDisplaySetting</name>
    <message>
        <source>显示设置</source>
        <translation>显示设置</translation>
    </message>
    <message>
        <source>状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>触发总时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>触发低时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>方向</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>时间标识</source>
        <translation>时间标识</translation>
    </message>
    <message>
        <source>事件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通道号</source>
        <translation>通道号</translation>
    </message>
    <message>
        <source>错误帧</source>
        <translation>错误帧</translation>
    </message>
    <message>
        <source>快速通道1 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>快速通道2 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送帧颜色：</source>
        <translation>发送帧颜色：</translation>
    </message>
    <message>
        <source>接收帧颜色：</source>
        <translation>接收帧颜色：</translation>
    </message>
    <message>
        <source>错误帧颜色：</source>
        <translation>错误帧颜色：</translation>
    </message>
    <message>
        <source>发送背景色：</source>
        <translation>发送背景色：</translation>
    </message>
    <message>
        <source>接收背景色：</source>
        <translation>接收背景色：</translation>
    </message>
    <message>
        <source>错误背景色：</source>
        <translation>错误背景色：</translation>
    </message>
    <message>
        <source>时间戳格式：</source>
        <translation>时间戳格式：</translation>
    </message>
    <message>
        <source>相对时间</source>
        <translation>相对时间</translation>
    </message>
    <message>
        <source>增量时间</source>
        <translation>增量时间</translation>
    </message>
    <message>
        <source>系统时间</source>
        <translation>系统时间</translation>
    </message>
    <message>
        <source>原始时间</source>
        <translation>原始时间</translation>
    </message>
    <message>
        <source>数据显示格式：</source>
        <translation>数据显示格式：</translation>
    </message>
    <message>
        <source>十六进制</source>
        <translation>十六进制</translation>
    </message>
    <message>
        <source>十进制</source>
        <translation>十进制</translation>
    </message>
    <message>
        <source>二进制</source>
        <translation>二进制</translation>
    </message>
</context>
<context>
    <name>DialogSENTMsgSoftFilter</name>
    <message>
        <source>LIN数据过滤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>状态值：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧类型：</source>
        <translation>帧类型：</translation>
    </message>
    <message>
        <source>错误帧</source>
        <translation>错误帧</translation>
    </message>
    <message>
        <source>快速通道帧</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>慢速通道帧</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不对比</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>过滤类型：</source>
        <translation>过滤类型：</translation>
    </message>
    <message>
        <source>过滤满足条件的帧</source>
        <translation>过滤满足条件的帧</translation>
    </message>
    <message>
        <source>显示满足条件的帧</source>
        <translation>显示满足条件的帧</translation>
    </message>
    <message>
        <source>注意：状态列表中不同的状态用空格隔开，填16进制填写，类似于“1 5 A F这样填写</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据过滤</source>
        <translation>数据过滤</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
</context>
<context>
    <name>DialogSentSetting</name>
    <message>
        <source>SENT设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主从机选择：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SENT-从机</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SENT-主机</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SPC-从机</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SPC-主机</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>半字节数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>节拍时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂停脉冲：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不支持</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>支持</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验含状态：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不含</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>包含</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验类型：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>类型1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>类型2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>类型3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>总线电压：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>外接电压</source>
        <translation>外接电压</translation>
    </message>
    <message>
        <source>12V</source>
        <translation>12V</translation>
    </message>
    <message>
        <source>5V</source>
        <translation>5V</translation>
    </message>
    <message>
        <source>空闲极性：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>低电平</source>
        <translation>低电平</translation>
    </message>
    <message>
        <source>高电平</source>
        <translation>高电平</translation>
    </message>
    <message>
        <source>数据帧格式：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>格式详情</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>传感器类型：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动识别</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据格式说明</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在探测...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>传感器类型自动探测</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>初始化SENT总线错误！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>探测传感器类型错误！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未探测到传感器类型！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogSerialConfig</name>
    <message>
        <source>LIN串口控制配置</source>
        <translation>LIN串口控制配置</translation>
    </message>
    <message>
        <source>读出</source>
        <translation>读出</translation>
    </message>
    <message>
        <source>写入</source>
        <translation>写入</translation>
    </message>
    <message>
        <source>LIN参数配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从机</source>
        <translation>从机</translation>
    </message>
    <message>
        <source>主机</source>
        <translation>主机</translation>
    </message>
    <message>
        <source>通道选择：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>波特率值：</source>
        <translation>波特率值：</translation>
    </message>
    <message>
        <source>主从模式：</source>
        <translation>主从模式：</translation>
    </message>
    <message>
        <source>同步间隔：</source>
        <translation>同步间隔：</translation>
    </message>
    <message>
        <source>VBAT输出：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIN调度表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>反选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>擦除数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧类型</source>
        <translation>帧类型</translation>
    </message>
    <message>
        <source>校验模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧ID(Hex)</source>
        <translation>帧ID(Hex)</translation>
    </message>
    <message>
        <source>数据(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧周期(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主机写</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主机读</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从机写</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从机读</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标准校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增强校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主机模式调度表最大只支持32帧！</source>
        <translation>主机模式调度表最大只支持32帧！</translation>
    </message>
    <message>
        <source>取消所有行的勾选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIN波特率：%1</source>
        <translation>LIN波特率：%1</translation>
    </message>
</context>
<context>
    <name>DialogSerialTest</name>
    <message>
        <source>数据异常</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该通道未配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送数据出错</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAN/LIN串行调试</source>
        <translation>CAN/LIN串行调试</translation>
    </message>
    <message>
        <source>CAN总线控制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIN总线控制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PWM输出控制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PWM监控控制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 搜索串口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  串口选择：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>波特率：</source>
        <translation>波特率：</translation>
    </message>
    <message>
        <source> 停止位：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扩展帧</source>
        <translation>扩展帧</translation>
    </message>
    <message>
        <source>远程帧</source>
        <translation>远程帧</translation>
    </message>
    <message>
        <source>写数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>节点地址(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAN通道：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID索引(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标准校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增强校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验出错</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIN通道：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>波形示例</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参数设置</source>
        <translation>参数设置</translation>
    </message>
    <message>
        <source>0V(需要外接电压)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>空闲低电平</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>空闲高电平</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出PWM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>频率：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>占空比：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出频率值：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>占空比参数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PWM输出通道：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出电压：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>波形极性：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>探测PWM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>监控通道：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>节点地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接口电压：</source>
        <translation>接口电压：</translation>
    </message>
    <message>
        <source>时间精度：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时钟频率：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新时间：</source>
        <translation>更新时间：</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>上一次通信尚未结束，请稍后再试！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开串口！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[ERROR-%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CRC校验错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止PWM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止探测</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入文件“%1”：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[未应用，已恢复为适配器的设置]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开串口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电压(V)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>波特率：%1</source>
        <translation>波特率：%1</translation>
    </message>
    <message>
        <source>数据格式错误：%1</source>
        <translation>数据格式错误：%1</translation>
    </message>
</context>
<context>
    <name>DialogSetIDMode</name>
    <message>
        <source>设置从机ID模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>全选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>反选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置从机响应数据</source>
        <translation>设置从机响应数据</translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧ID(Hex)</source>
        <translation>帧ID(Hex)</translation>
    </message>
    <message>
        <source>单帧长度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>响应模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从机写</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从机读</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标准校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增强校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>循环响应</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单次响应</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>响应数据最多255字节，以下ID的数据太长，没有设置：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动设备或将对应通道配置为从机模式！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置从机ID模式失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>设置从机ID模式成功！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogSifDisplaySetting</name>
    <message>
        <source>显示设置</source>
        <translation>显示设置</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间标识</source>
        <translation>时间标识</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>通道号</source>
        <translation>通道号</translation>
    </message>
    <message>
        <source>事件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示统计错误帧</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送帧颜色：</source>
        <translation>发送帧颜色：</translation>
    </message>
    <message>
        <source>接收帧颜色：</source>
        <translation>接收帧颜色：</translation>
    </message>
    <message>
        <source>错误帧颜色：</source>
        <translation>错误帧颜色：</translation>
    </message>
    <message>
        <source>发送背景色：</source>
        <translation>发送背景色：</translation>
    </message>
    <message>
        <source>接收背景色：</source>
        <translation>接收背景色：</translation>
    </message>
    <message>
        <source>错误背景色：</source>
        <translation>错误背景色：</translation>
    </message>
    <message>
        <source>时间戳格式：</source>
        <translation>时间戳格式：</translation>
    </message>
    <message>
        <source>相对时间</source>
        <translation>相对时间</translation>
    </message>
    <message>
        <source>增量时间</source>
        <translation>增量时间</translation>
    </message>
    <message>
        <source>系统时间</source>
        <translation>系统时间</translation>
    </message>
    <message>
        <source>原始时间</source>
        <translation>原始时间</translation>
    </message>
    <message>
        <source>数据显示格式：</source>
        <translation>数据显示格式：</translation>
    </message>
    <message>
        <source>十六进制</source>
        <translation>十六进制</translation>
    </message>
    <message>
        <source>十进制</source>
        <translation>十进制</translation>
    </message>
    <message>
        <source>二进制</source>
        <translation>二进制</translation>
    </message>
</context>
<context>
    <name>DialogSifSetting</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主从选择：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从机</source>
        <translation>从机</translation>
    </message>
    <message>
        <source>主机</source>
        <translation>主机</translation>
    </message>
    <message>
        <source>接口电压：</source>
        <translation>接口电压：</translation>
    </message>
    <message>
        <source>外接电压</source>
        <translation>外接电压</translation>
    </message>
    <message>
        <source>12V</source>
        <translation>12V</translation>
    </message>
    <message>
        <source>5V</source>
        <translation>5V</translation>
    </message>
    <message>
        <source>数据长度：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>移位顺序：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>低位在前</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高位在前</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>空闲电平：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>低电平</source>
        <translation>低电平</translation>
    </message>
    <message>
        <source>高电平</source>
        <translation>高电平</translation>
    </message>
    <message>
        <source>校验算法：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>和校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>异或校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同步低电平时间(us)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同步高电平时间(us)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>逻辑0低电平时间(us)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>逻辑0高电平时间(us)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>逻辑1低电平时间(us)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>逻辑1高电平时间(us)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>协议文件：</source>
        <translation>协议文件：</translation>
    </message>
    <message>
        <source>数据解析协议文件，没有可以不选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开数据解析协议文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>无法读取协议文件：%1
通道将不解析数据。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（另有%1个问题，见日志）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>协议文件%1中有无法解析的内容，其余部分已加载：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开DBC文件</source>
        <translation>打开DBC文件</translation>
    </message>
    <message>
        <source>CANdb Network(*.dbc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>协议文件%1不是DBC文件（其中没有任何DBC语句），通道没有启动。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogSoftwareSetting</name>
    <message>
        <source>软件设置</source>
        <translation>软件设置</translation>
    </message>
    <message>
        <source>界面设置</source>
        <translation>界面设置</translation>
    </message>
    <message>
        <source>界面字体：</source>
        <translation>界面字体：</translation>
    </message>
    <message>
        <source>字体大小：</source>
        <translation>字体大小：</translation>
    </message>
    <message>
        <source>字体选择</source>
        <translation>字体选择</translation>
    </message>
    <message>
        <source>界面尺寸自适应高分辨率显示器</source>
        <translation>界面尺寸自适应高分辨率显示器</translation>
    </message>
    <message>
        <source>启动程序后自动全屏显示</source>
        <translation>启动程序后自动全屏显示</translation>
    </message>
    <message>
        <source>常规设置</source>
        <translation>常规设置</translation>
    </message>
    <message>
        <source>启动程序时自动检测固件版本并提示更新固件</source>
        <translation>启动程序时自动检测固件版本并提示更新固件</translation>
    </message>
    <message>
        <source>点击清空数据时不提示，直接清空数据</source>
        <translation>点击清空数据时不提示，直接清空数据</translation>
    </message>
    <message>
        <source>启动程序时自动检测软件版本并提示更新软件</source>
        <translation>启动程序时自动检测软件版本并提示更新软件</translation>
    </message>
    <message>
        <source>开启日志记录功能</source>
        <translation>开启日志记录功能</translation>
    </message>
    <message>
        <source>数据缓存目录：</source>
        <translation>数据缓存目录：</translation>
    </message>
    <message>
        <source>浏览...</source>
        <translation>浏览...</translation>
    </message>
    <message>
        <source>修改数据缓存目录后，需重启软件生效</source>
        <translation>修改数据缓存目录后，需重启软件生效</translation>
    </message>
    <message>
        <source>选择数据缓存目录</source>
        <translation>选择数据缓存目录</translation>
    </message>
</context>
<context>
    <name>DialogTinychipFlashLoader</name>
    <message>
        <source>泰矽微芯片烧写</source>
        <translation>泰矽微芯片烧写</translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>保存文件</translation>
    </message>
</context>
<context>
    <name>DialogUDSSetting</name>
    <message>
        <source>UDS设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>常规设置</source>
        <translation>常规设置</translation>
    </message>
    <message>
        <source>发送CAN类型：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CANFD加速</source>
        <translation>CANFD加速</translation>
    </message>
    <message>
        <source>发送单帧长度：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自适应</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧类型：</source>
        <translation>帧类型：</translation>
    </message>
    <message>
        <source>标准帧</source>
        <translation>标准帧</translation>
    </message>
    <message>
        <source>扩展帧</source>
        <translation>扩展帧</translation>
    </message>
    <message>
        <source>寻址方式：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>常规寻址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扩展寻址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>响应超时：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>物理地址(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>功能地址(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>响应地址(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>目标地址(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安全访问</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>解锁算法：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>种子扩展：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UDS协议参数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STmin(ms)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连续帧间隔时间，单位为ms。设置为0则按对方流控帧参数执行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>块大小：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>收到流控帧后连续发送帧的个数。设置为0则以流控帧返回的参数为准</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>填充字节(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送数据时未用到的字节填充数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>N_Bs(ms)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送首帧后等待流控帧的最大超时时间，设置为0则底层强制为1000ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>N_Cr(ms)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收多帧响应时相邻连续帧之间的最大间隔时间，设置为0则底层强制为1000ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>N_As(ms)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送确认超时参数，设置为0则底层强制为1000ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>N_Ar(ms)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收确认超时参数，设置为0则底层强制为1000ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>会话保持</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>物理地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>功能地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送周期(ms)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>抑制响应</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启动会话保持功能</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求PDU(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
</context>
<context>
    <name>DialogWaveShowSetting</name>
    <message>
        <source>波形设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>离散点</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>直线连接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左对齐阶梯</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右对齐阶梯</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>居中对齐阶梯</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>离散直线</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数字序号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>相对时间</source>
        <translation>相对时间</translation>
    </message>
    <message>
        <source>系统时间</source>
        <translation>系统时间</translation>
    </message>
    <message>
        <source>显示图例    </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使能拖拽   </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>曲线合并显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>曲线样式：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>波形显示时长：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间格式：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>波形背景颜色：</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogWriteReadOfflineData</name>
    <message>
        <source>按键设置</source>
        <translation>按键设置</translation>
    </message>
    <message>
        <source>按键选择：</source>
        <translation>按键选择：</translation>
    </message>
    <message>
        <source>无</source>
        <translation>无</translation>
    </message>
    <message>
        <source>触发类型：</source>
        <translation>触发类型：</translation>
    </message>
    <message>
        <source>低电平</source>
        <translation>低电平</translation>
    </message>
    <message>
        <source>上升沿</source>
        <translation>上升沿</translation>
    </message>
    <message>
        <source>下降沿</source>
        <translation>下降沿</translation>
    </message>
    <message>
        <source>高电平</source>
        <translation>高电平</translation>
    </message>
</context>
<context>
    <name>E2EPlugin</name>
    <message>
        <source>找不到E2E库“%1”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法加载E2E库“%1”：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E2E库“%1”中没有E2E_Calculate函数</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ElinsConfigPanel</name>
    <message>
        <source>从机</source>
        <translation>从机</translation>
    </message>
    <message>
        <source>主机</source>
        <translation>主机</translation>
    </message>
    <message>
        <source>禁止</source>
        <translation>禁止</translation>
    </message>
    <message>
        <source>使能</source>
        <translation>使能</translation>
    </message>
    <message>
        <source>波特率值：</source>
        <translation>波特率值：</translation>
    </message>
    <message>
        <source>主从模式：</source>
        <translation>主从模式：</translation>
    </message>
    <message>
        <source>终端电阻：</source>
        <translation>终端电阻：</translation>
    </message>
    <message>
        <source>同步间隔：</source>
        <translation>同步间隔：</translation>
    </message>
    <message>
        <source>总线版本：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VBAT输出：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收超时：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>协议说明：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>波特率值无效，请输入正整数！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择总线版本！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择VBAT输出！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ElinsDisplayList</name>
    <message>
        <source>“命令”列的“%1”无法识别（应为 S_WRITE / S_READ / B_WRITE / Reserved）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ElinsFormatter</name>
    <message>
        <source>序号</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>命令</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备ID(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地址(Hex)</source>
        <translation>地址(Hex)</translation>
    </message>
    <message>
        <source>长度</source>
        <translation>长度</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>校验(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应答(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间标识</source>
        <translation>时间标识</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>事件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写数据从机无应答</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CRC错误</source>
        <translation>CRC错误</translation>
    </message>
    <message>
        <source>读数据从机无响应</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧长度错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收</source>
        <translation>接收</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>发送</translation>
    </message>
</context>
<context>
    <name>ElinsListFile</name>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>命令</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>寄存器地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据长度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧周期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>注释</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ElinsPlaybackFile</name>
    <message>
        <source>不是报文行：序号不是数字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不是报文行：设备ID或地址不是十六进制数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不是报文行：前五列须为数字</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Elmos_LIN_Loader</name>
    <message>
        <source>正在读数据...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在写入数据...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在写数据...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连接芯片失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连接芯片成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>进入快速模式失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>进入快速模式成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>擦除数据失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在擦除数据...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据写入芯片出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据写入芯片完毕！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据写入芯片校验失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据写入芯片成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入数据成功! 耗时%1秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据读取出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据读出完毕！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据读出失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据读出成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读出数据成功! 耗时%1秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取状态失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取状态成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写EEPROM数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读EEPROM数据失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验EEPROM数据失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入EEPROM数据成功! 耗时%1秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结束编程模式失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结束编程模式成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读出EEPROM数据成功! 耗时%1秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送LIN数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据校验返回错误！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取芯片信息错误！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置秘钥返回错误！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置波特率返回错误！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置存储器秘钥返回错误！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入EEPROM数据失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入EEPROM数据成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读EEPROM数据成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>退出编程错误！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写数据到芯片出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从芯片读数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在读出数据...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在擦除EEPROM...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置秘钥出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置速度出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据校验出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据校验成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>退出编程模式出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>擦除EEPROM出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取芯片信息出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置存储器秘钥出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>擦除程序存储器出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>程序文件错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查找芯片...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未能识别到芯片！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入ROM文件失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入ROM文件成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重新查找芯片...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重新识别芯片失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未识别到芯片型号！2ChipID=0x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未识别到芯片型号！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未知芯片型号！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未能识别到芯片！发送命令出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>找到芯片，ID=</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读芯片型号返回错误！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读芯片序号返回错误！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>断开供电！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恢复供电！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取芯片序号失败！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EucanFormatter</name>
    <message>
        <source>序号</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>同步间隔</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存储地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写读控制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据长度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>实时计数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧头校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧头应答</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>数据校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据应答</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间标识</source>
        <translation>时间标识</translation>
    </message>
    <message>
        <source>通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>事件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧头校验错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据校验错误</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EucanListFile</name>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>命令</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存储地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据长度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧周期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>注释</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EucanSendRecords</name>
    <message>
        <source>行数据不完整</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未选择命令</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数必须在1到65535之间：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileDialogEx</name>
    <message>
        <source>确认另存为</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 已存在。
要替换它吗？</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileTypes</name>
    <message>
        <source>All File</source>
        <translation>所有文件</translation>
    </message>
    <message>
        <source>All Files</source>
        <translation>所有文件</translation>
    </message>
    <message>
        <source>All Support Files</source>
        <translation>所有支持的文件</translation>
    </message>
    <message>
        <source>Any file</source>
        <translation>任意文件</translation>
    </message>
    <message>
        <source>ASCII File</source>
        <translation>ASCII 文件</translation>
    </message>
    <message>
        <source>ASCII File, gzip</source>
        <translation>ASCII 文件（gzip 压缩）</translation>
    </message>
    <message>
        <source>BLF Frame Logging Files</source>
        <translation>BLF 报文记录文件</translation>
    </message>
    <message>
        <source>Bin File</source>
        <translation>二进制文件</translation>
    </message>
    <message>
        <source>Binary File</source>
        <translation>二进制文件</translation>
    </message>
    <message>
        <source>Binary Files</source>
        <translation>二进制文件</translation>
    </message>
    <message>
        <source>CAN File</source>
        <translation>CAN 文件</translation>
    </message>
    <message>
        <source>CAN List File</source>
        <translation>CAN 列表文件</translation>
    </message>
    <message>
        <source>CAN Relay List File</source>
        <translation>CAN 中继列表文件</translation>
    </message>
    <message>
        <source>CAN UDS List File</source>
        <translation>CAN UDS 列表文件</translation>
    </message>
    <message>
        <source>CAN raw data</source>
        <translation>CAN 原始数据</translation>
    </message>
    <message>
        <source>CAN2LIN List File</source>
        <translation>CAN2LIN 列表文件</translation>
    </message>
    <message>
        <source>CANdb Network</source>
        <translation>CANdb 数据库文件</translation>
    </message>
    <message>
        <source>Color File</source>
        <translation>颜色文件</translation>
    </message>
    <message>
        <source>Comma separated value</source>
        <translation>逗号分隔值文件</translation>
    </message>
    <message>
        <source>Comma separated value, gzip</source>
        <translation>逗号分隔值文件（gzip 压缩）</translation>
    </message>
    <message>
        <source>Dynamic Link Library</source>
        <translation>动态链接库</translation>
    </message>
    <message>
        <source>ELINS Data</source>
        <translation>ELINS 数据</translation>
    </message>
    <message>
        <source>ELINS List File</source>
        <translation>ELINS 列表文件</translation>
    </message>
    <message>
        <source>ELINS playback file</source>
        <translation>ELINS 回放文件</translation>
    </message>
    <message>
        <source>EUCAN List File</source>
        <translation>EUCAN 列表文件</translation>
    </message>
    <message>
        <source>Elmos File</source>
        <translation>Elmos 文件</translation>
    </message>
    <message>
        <source>Hex File</source>
        <translation>Hex 文件</translation>
    </message>
    <message>
        <source>Hex Files</source>
        <translation>Hex 文件</translation>
    </message>
    <message>
        <source>Hexadecimal File</source>
        <translation>Hex 文件</translation>
    </message>
    <message>
        <source>Hyper Text Markup Language</source>
        <translation>HTML 网页</translation>
    </message>
    <message>
        <source>KWP Data</source>
        <translation>KWP 数据</translation>
    </message>
    <message>
        <source>KWP List File</source>
        <translation>KWP 列表文件</translation>
    </message>
    <message>
        <source>LIN Configuration Description File</source>
        <translation>LIN 配置描述文件</translation>
    </message>
    <message>
        <source>LIN List File</source>
        <translation>LIN 列表文件</translation>
    </message>
    <message>
        <source>LIN Trace</source>
        <translation>LIN 跟踪文件</translation>
    </message>
    <message>
        <source>LIN Trc File</source>
        <translation>LIN TRC 文件</translation>
    </message>
    <message>
        <source>LIN UDS List File</source>
        <translation>LIN UDS 列表文件</translation>
    </message>
    <message>
        <source>LIN raw data</source>
        <translation>LIN 原始数据</translation>
    </message>
    <message>
        <source>LUMIBUS Data</source>
        <translation>LUMIBUS 数据</translation>
    </message>
    <message>
        <source>LUMIBUS List File</source>
        <translation>LUMIBUS 列表文件</translation>
    </message>
    <message>
        <source>MLX LIN List File</source>
        <translation>MLX LIN 列表文件</translation>
    </message>
    <message>
        <source>MeLiBu Data</source>
        <translation>MeLiBu 数据</translation>
    </message>
    <message>
        <source>MeLiBu List File</source>
        <translation>MeLiBu 列表文件</translation>
    </message>
    <message>
        <source>Motorola format for EEPROM programming</source>
        <translation>EEPROM 烧写用 Motorola 格式文件</translation>
    </message>
    <message>
        <source>NCAN Data</source>
        <translation>NCAN 数据</translation>
    </message>
    <message>
        <source>NCAN List File</source>
        <translation>NCAN 列表文件</translation>
    </message>
    <message>
        <source>PCAN-View Trace Data</source>
        <translation>PCAN-View 跟踪数据</translation>
    </message>
    <message>
        <source>PWM List File</source>
        <translation>PWM 列表文件</translation>
    </message>
    <message>
        <source>Seed-to-key library</source>
        <translation>种子密钥算法库</translation>
    </message>
    <message>
        <source>Sent Data</source>
        <translation>SENT 数据</translation>
    </message>
    <message>
        <source>Sent List File</source>
        <translation>SENT 列表文件</translation>
    </message>
    <message>
        <source>Shared Library</source>
        <translation>共享库</translation>
    </message>
    <message>
        <source>Shared library</source>
        <translation>共享库</translation>
    </message>
    <message>
        <source>Sif Data</source>
        <translation>SIF 数据</translation>
    </message>
    <message>
        <source>Sif List File</source>
        <translation>SIF 列表文件</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文本文件</translation>
    </message>
    <message>
        <source>Text File</source>
        <translation>文本文件</translation>
    </message>
    <message>
        <source>Text file</source>
        <translation>文本文件</translation>
    </message>
    <message>
        <source>UCAN Data</source>
        <translation>UCAN 数据</translation>
    </message>
    <message>
        <source>UCAN List File</source>
        <translation>UCAN 列表文件</translation>
    </message>
    <message>
        <source>gzip-compressed traces</source>
        <translation>gzip 压缩的跟踪文件</translation>
    </message>
</context>
<context>
    <name>FileWords</name>
    <message>
        <source>第 %1 行：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>……另有 %1 行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”列的“%2”无法识别（应为 %3）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件格式错误！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取文件“%1”：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件是空的</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件是 UTF-16 编码的，应为 UTF-8 编码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第一行含有零字节，应为“%1”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第一行是空的，应为“%1”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第一行是“%1”，应为“%2”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这一行含有零字节</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这一行含有不是 UTF-8 编码的字节</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最后一行没有行尾，文件可能在这一行中断</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>引号没有闭合，文件在这一行开始的记录中结束</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这一行超过 %1 字节</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这一行只有 %1 个字段，至少应有 %2 个</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1 中有 %n 行未读取：</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 中有 %n 行的值无法按原样使用（已按文件保留）：</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FormBoolShow</name>
    <message>
        <source>选择新颜色</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormCANSendDBC</name>
    <message>
        <source>DBC发送</source>
        <translation>DBC发送</translation>
    </message>
    <message>
        <source>全选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>反选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>顺序发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>并行发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>硬件顺序发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>硬件并行发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>消息名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原始数据(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>间隔(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>注释</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原始值(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>实际值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>值描述</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变换比例</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变换偏移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起始位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>位宽</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最小值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最大值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>禁止</source>
        <translation>禁止</translation>
    </message>
    <message>
        <source>使能</source>
        <translation>使能</translation>
    </message>
    <message>
        <source>保存的发送列表中有%1条消息在当前DBC文件中不存在，已跳过：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>确定要删除选中行消息？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定要清空列表中的所有数据？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存列表文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>注意：以下信号的位互相重叠，修改其中一个会改变另一个：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动设备！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置调度表失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启动调度表失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备未能接收全部数据，发送已停止！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送失败，设备连接已断开！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动对应的CAN通道！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAN通道错误，请选择正确的CAN通道！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表中没有数据，请先将要发送的数据添加到列表！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件写入失败！
文件名为：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号%1的值未采用：%2</source>
        <translation>信号%1的值未采用：%2</translation>
    </message>
    <message>
        <source>硬件调度表</source>
        <translation>硬件调度表</translation>
    </message>
</context>
<context>
    <name>FormCANSendDBCChanged</name>
    <message>
        <source>DBC发送(信号变化)</source>
        <translation>DBC发送(信号变化)</translation>
    </message>
    <message>
        <source>删除选择行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>顺序发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>并行发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>消息名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>实际值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原始值(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变化方式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变化公式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>间隔(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>注释</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号名：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>实际值：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原始值(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>值描述：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>值类型：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复用器：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>值单位：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变换比例：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变换偏移：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起始位：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>值位宽：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>注释：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号值变化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变化方式：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变化公式：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>注意：以下信号的位互相重叠，修改其中一个会改变另一个：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存的发送列表中有%1条消息在当前DBC文件中不存在，已跳过：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动设备！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备未能接收全部数据，发送已停止！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送失败，设备连接已断开！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1“%2”：%3</source>
        <translation>%1“%2”：%3</translation>
    </message>
    <message>
        <source>未采用：%1</source>
        <translation>未采用：%1</translation>
    </message>
    <message>
        <source>原始值未采用：%1</source>
        <translation>原始值未采用：%1</translation>
    </message>
</context>
<context>
    <name>FormCANShowWave</name>
    <message>
        <source>DBC消息/信号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自定义消息/信号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>导入信号文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存信号到文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新增信号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>曲线显示所有信号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
</context>
<context>
    <name>FormCANUDS</name>
    <message>
        <source>CAN UDS诊断</source>
        <translation>CAN UDS诊断</translation>
    </message>
    <message>
        <source>  请求PDU：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>抑制响应：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>否</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  响应PDU：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验响应：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加到列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>立即发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求PDU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>抑制响应</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验响应</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>延时(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表操作</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>将数据显示为字符串</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>实时保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 清空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>测试次数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 通过：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  未通过：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未检查响应：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 重置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务列表文件“%1”无法使用（%2），只能发送原始报文。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>临时列表文件“%1”格式错误，请求列表为空。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>物理地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>功能地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>无法写入列表文件“%1”：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存列表文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开列表文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求PDU“%1”不是以空格分隔的十六进制字节。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>响应PDU“%1”不是以空格分隔的十六进制字节。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第%1行的请求或响应PDU不是以空格分隔的十六进制字节：
%2
%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求地址类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原始报文</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>响应：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormCANUDSDelay</name>
    <message>
        <source>服务描述：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>延时时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ms</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormCANUDSDownloadFile</name>
    <message>
        <source>服务描述：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>子服务：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>物理地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>功能地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>抑制响应：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>否</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据擦除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据擦除：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不擦除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分块擦除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>带参数擦除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不带参数擦除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>擦除响应超时：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>擦除指令：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>擦除检测：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件下载设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>程序文件：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>块间延时：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地址大小：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>长度大小：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CRC校验方式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每个文件块校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>块校验码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件块校验码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>所有文件块校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>总文件校验码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验算法：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验检测：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无</source>
        <translation>无</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>解析固件程序文件失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1.地址[0x%2],长度[%3]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>+块地址+块长度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>+文件地址+总长度</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormCANUDSRequest</name>
    <message>
        <source>服务描述：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>子服务：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>波特率值：</source>
        <translation>波特率值：</translation>
    </message>
    <message>
        <source>检测响应：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>物理地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>功能地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>抑制响应：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>否</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormCANUDSSecureAccess</name>
    <message>
        <source>服务描述：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>物理地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>功能地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>抑制响应：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>否</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加密等级：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>子服务：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>解锁算法：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>种子扩展：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检测响应：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>获取库加密函数失败！要求函数原型为：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>int GenerateKeyEx(const unsigned char* ipSeedArray,unsigned int iSeedArraySize,const unsigned int iSecurityLevel,const char* ipVariant,unsigned char* iopKeyArray, unsigned int iMaxKeyArraySize,unsigned int&amp; oActualKeyArraySize);</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormChipLoader</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>节点地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>烧写进度：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入</source>
        <translation>写入</translation>
    </message>
</context>
<context>
    <name>FormELINSView</name>
    <message>
        <source>ELINS视图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>接收帧数：</source>
        <translation>接收帧数：</translation>
    </message>
    <message>
        <source>发送帧数：</source>
        <translation>发送帧数：</translation>
    </message>
    <message>
        <source>错误帧数：</source>
        <translation>错误帧数：</translation>
    </message>
    <message>
        <source>相对时间</source>
        <translation>相对时间</translation>
    </message>
    <message>
        <source>增量时间</source>
        <translation>增量时间</translation>
    </message>
    <message>
        <source>系统时间</source>
        <translation>系统时间</translation>
    </message>
    <message>
        <source>原始时间</source>
        <translation>原始时间</translation>
    </message>
    <message>
        <source>Comma separated value(*.csv);;Text (*.txt);;ELINS Data (*.elinsdat)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动ELINS总线！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comma separated value(*.csv);;Text (*.txt);;ELINS Data (*.elinsdat);;Any file (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
</context>
<context>
    <name>FormEUCANView</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>接收帧数：</source>
        <translation>接收帧数：</translation>
    </message>
    <message>
        <source>发送帧数：</source>
        <translation>发送帧数：</translation>
    </message>
    <message>
        <source>错误帧数：</source>
        <translation>错误帧数：</translation>
    </message>
    <message>
        <source>UCAN Data (*.ucandat);;Any file (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comma separated value(*.csv);;Text (*.txt);;UCAN Data (*.ucandat)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动EUCAN总线！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
</context>
<context>
    <name>FormElmosFlashLoader</name>
    <message>
        <source>写入</source>
        <translation>写入</translation>
    </message>
    <message>
        <source>自动烧写</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>节点地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>烧写进度：</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormGBT27930</name>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>需求电压</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>需求电流</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 充电进度：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 充电时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 剩余时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电状态：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>等待连接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出电压</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出电流</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电握手</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参数配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电阶段</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电结束</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>错误报文</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>超时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据包序号错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连接被中止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>长度与包数不符</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据包无连接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>被新的连接取代</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未知原因</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>初始化J1939协议栈出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>多包报文被丢弃：PGN%1%2，源地址0x%3，已收%4/%5包，原因：%6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SPN定义</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原始数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>解析数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电电压</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电电流</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正常</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>故障</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不可信状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>异常数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>温度正常</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>温度过高</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BMS不能识别</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BMS能识别</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据异常</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1年-%2月-%3日</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 次</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>租赁</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>车自有</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未知数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1年-%2月-%3日 第%4次编译版本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1年-%2月-%3日-%4时-%5分钟-%6秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BMS未做好充电准备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BMS完成充电准备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无效数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电机未做好充电准备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电机完成充电准备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>过高</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>过低</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>过流</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不正常</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>禁止</source>
        <translation>禁止</translation>
    </message>
    <message>
        <source>允许</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在充电</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恒压充电</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恒流充电</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最高单体蓄电池电压=%1 V，组号=%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 分钟</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂停</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 V 分组号=%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未达到所需SOC目标值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>达到SOC目标值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未达到总电压设定值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>达到总电压设定值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未达到单体电压设定值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>达到单体电压设定值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电机中止(收到CST帧)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电流正常</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电流超过需求值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电压异常</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>达到充电机设定条件中止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>人工中止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>故障中止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BMS中止(收到BST帧)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电机过温</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>过温</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电量传送正常</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电量不能传送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电机急停</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电流匹配</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电流不匹配</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止充电</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>铅酸电池</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>镍氢电池</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>磷酸铁锂电池</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>锰酸锂电池</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>钻酸锂电池</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>三元材料电池</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>聚合物锂离子电池</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>钛酸锂电池</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>其他电池</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未知电池类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电机通信协议版本号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最高允许充电总电压</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电机辨识结果</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电机编号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电机所在区域编码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BMS通信协议版本号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电池类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>整车动力蓄电池系统额定容量</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>整车动力蓄电池系统额定总电压</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电池生产厂商名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电池组序号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电池组生产日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电池组充电次数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电池组产权标识</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>预留</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>车辆识别码(VIN)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BMS软件版本号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单体动力蓄电池最高允许充电电压</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最高允许充电电流</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>动力蓄电池标称总能量</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最高允许温度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>整车动力蓄电池荷电状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>整车动力蓄电池当前电池电压</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电机发送给BMS的时间同步信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最高输出电压</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最低输出电压</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最大输出电流</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最小输出电流</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BMS充电准备就绪标识</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电机充电准备就绪标识</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电压需求</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电流需求</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电电压测量值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电电流测量值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最高单体动力蓄电池电压及其组号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前荷电状态SOC(%)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>估算剩余充电时间(min)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电压输出值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电流输出值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>累计充电时间(min)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电允许标识</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最高单体动力蓄电池电压所在编号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最高动力蓄电池温度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最高温度检测点编号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最低动力蓄电池温度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最低动力蓄电池温度检测点编号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单体动力蓄电池电压过高/过低标识</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>整车动力蓄电池荷电状态SOC过高/过低标识</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>动力蓄电池充电过电流标识</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>动力蓄电池温度过高标识</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>动力蓄电池绝缘状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>动力蓄电池组输出连接器连接状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电允许</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BMS中止充电原因</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BMS中止充电故障原因</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BMS中止充电错误原因</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电机中止充电原因</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电机中止充电故障原因</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>充电机中止充电错误原因</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中止荷电状态SOC(%)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>动力蓄电池单体最低电压</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>动力蓄电池单体最高电压</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>动力蓄电池最低温度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>动力蓄电池最高温度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出能量(kW·h)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收SPN2560=0x00的充电机辨识报文超时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收SPN2560=0xAA的充电机辨识报文超时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收充电机的时间同步和充电机最大输出能力报文超时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收充电机完成充电准备报文超时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收充电机充电状态报文超时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收充电机中止充电报文超时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收充电机充电统计报文超时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>其他</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收BMS和车辆的辨识报文超时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收电池充电参数报文超时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收BMS完成充电准备报文超时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收电池充电总状态报文超时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收电池充电要求报文超时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收BMS中止充电报文超时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收BMS充电统计报文超时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>#%1单体动力蓄电池电压</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>动力蓄电池温度%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>动力蓄电池预留字段%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1(达到需求SOC目标值)：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2(达到总电压设定值)：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3(达到单体电压设定值)：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4(充电机主动中止)：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1(绝缘故障)：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2(输出连接器过温故障)：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3(BMS元件、输出连接器过温)：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4(充电连接器故障)：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5(电池组温度过高故障)：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>6(高压继电器故障)：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>7(监测点2电压检测故障)：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>8(其他故障)：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1(电流过大)：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2(电压异常)：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1(达到充电机设定的条件中止)：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2(人工中止)：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3(故障中止)：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4(BMS主动中止)：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1(充电机过温故障)：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2(充电连接器故障)：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3(充电机内部过温故障)：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4(所需电量不能传送)：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5(充电机急停故障)：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>6(其他故障)：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1(电流不匹配)：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
</context>
<context>
    <name>FormKWPView</name>
    <message>
        <source>KWP2000视图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>接收帧数：</source>
        <translation>接收帧数：</translation>
    </message>
    <message>
        <source>发送帧数：</source>
        <translation>发送帧数：</translation>
    </message>
    <message>
        <source>错误帧数：</source>
        <translation>错误帧数：</translation>
    </message>
    <message>
        <source>相对时间</source>
        <translation>相对时间</translation>
    </message>
    <message>
        <source>增量时间</source>
        <translation>增量时间</translation>
    </message>
    <message>
        <source>系统时间</source>
        <translation>系统时间</translation>
    </message>
    <message>
        <source>原始时间</source>
        <translation>原始时间</translation>
    </message>
    <message>
        <source>KWP Data (*.kwpdat);;Any file (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comma separated value(*.csv);;Text (*.txt);;KWP Data (*.kwpdat)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动KWP总线！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
</context>
<context>
    <name>FormLINSendLDF</name>
    <message>
        <source>全选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>反选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存列表文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同时修改相同帧数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>循环发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>长度</source>
        <translation>长度</translation>
    </message>
    <message>
        <source>校验模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发布者</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>延时(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送帧数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原始值(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>逻辑值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>物理值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>值编码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编码类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最小值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最大值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变换比例</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变换偏移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>逻辑值(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>描述</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>确定要删除选中行消息？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LDF文件中已没有这些帧，已从发送列表中去掉：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从机通道的每个ID只能有一个响应，这些帧未加入：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有检测到已导入的LDF协议文件，无法进行LDF发送！
请先停止LIN，然后在启动LIN设置界面的“协议文件”栏导入LDF文件，然后重新启动LIN再使用LDF发送功能。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增强校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标准校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>禁止</source>
        <translation>禁止</translation>
    </message>
    <message>
        <source>使能</source>
        <translation>使能</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>无法写入文件：%1
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置从机ID模式失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动LIN通道！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从机通道的每个ID只能有一个响应，重复ID的帧不会被加载！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIN通道的波特率为0，不能发送数据，请先设置通道的波特率！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备连接已断开，发送已停止！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>将选中的帧写入适配器，脱机后自动发送</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormLINSendLDFChanged</name>
    <message>
        <source>删除选择行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>循环发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>消息名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>实际值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原始值(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变化方式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变化公式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>间隔(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变化波形</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号值变化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变化方式：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变化公式：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增强校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标准校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>LDF文件中已没有这些帧，已从发送列表中去掉：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这些帧的信号在LDF文件中已改变，信号值按位置恢复，请检查：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>请先启动设备或将对应通道配置为主机模式！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前通道没有可用的LDF协议文件（文件为空或已更换），无法发送！请检查通道的LDF文件后重新选择通道。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备连接已断开，发送已停止！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未采用：%1“%2”：%3</source>
        <translation>未采用：%1“%2”：%3</translation>
    </message>
</context>
<context>
    <name>FormLINShowWave</name>
    <message>
        <source>LDF帧/信号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自定义帧/信号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>导入信号文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存信号到文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新增信号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>曲线显示所有信号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
</context>
<context>
    <name>FormLINUDS</name>
    <message>
        <source>服务列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>否</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  请求PDU：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>抑制响应：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  响应PDU：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验响应：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加到列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>立即发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求PDU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>抑制响应</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验响应</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>延时(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>将数据显示为字符串</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>实时保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 清空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 重置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>测试次数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 通过：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  未通过：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未检查响应：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>列表文件保存失败：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动设备或将对应通道配置为主机模式！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件过大（超过 %1 MB），不是列表文件：%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormLUMIBUSView</name>
    <message>
        <source>LUMIBUS视图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>接收帧数：</source>
        <translation>接收帧数：</translation>
    </message>
    <message>
        <source>发送帧数：</source>
        <translation>发送帧数：</translation>
    </message>
    <message>
        <source>错误帧数：</source>
        <translation>错误帧数：</translation>
    </message>
    <message>
        <source>相对时间</source>
        <translation>相对时间</translation>
    </message>
    <message>
        <source>增量时间</source>
        <translation>增量时间</translation>
    </message>
    <message>
        <source>系统时间</source>
        <translation>系统时间</translation>
    </message>
    <message>
        <source>原始时间</source>
        <translation>原始时间</translation>
    </message>
    <message>
        <source>Comma separated value(*.csv);;Text (*.txt);;LUMIBUS Data (*.lumidat)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动LUMIBUS总线！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comma separated value(*.csv);;Text (*.txt);;LUMIBUS Data (*.lumidat);;Any file (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
</context>
<context>
    <name>FormMLXFlashLoader</name>
    <message>
        <source>写入</source>
        <translation>写入</translation>
    </message>
    <message>
        <source>自动烧写</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>节点数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>节点地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>烧写进度：</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormMeLiBuView</name>
    <message>
        <source>MeLiBu视图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>接收帧数：</source>
        <translation>接收帧数：</translation>
    </message>
    <message>
        <source>发送帧数：</source>
        <translation>发送帧数：</translation>
    </message>
    <message>
        <source>错误帧数：</source>
        <translation>错误帧数：</translation>
    </message>
    <message>
        <source>相对时间</source>
        <translation>相对时间</translation>
    </message>
    <message>
        <source>增量时间</source>
        <translation>增量时间</translation>
    </message>
    <message>
        <source>系统时间</source>
        <translation>系统时间</translation>
    </message>
    <message>
        <source>原始时间</source>
        <translation>原始时间</translation>
    </message>
    <message>
        <source>MeLiBu Data (*.mlbdat);;Any file (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comma separated value(*.csv);;Text (*.txt);;MeLiBu Data (*.mlbdat)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动MeLiBu总线！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
</context>
<context>
    <name>FormNCANView</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>接收帧数：</source>
        <translation>接收帧数：</translation>
    </message>
    <message>
        <source>发送帧数：</source>
        <translation>发送帧数：</translation>
    </message>
    <message>
        <source>错误帧数：</source>
        <translation>错误帧数：</translation>
    </message>
    <message>
        <source>Comma separated value(*.csv);;Text (*.txt);;NCAN Data (*.ncandat)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动NCAN总线！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NCAN Data (*.ncandat);;Any file (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
</context>
<context>
    <name>FormSendELINSMsg</name>
    <message>
        <source>发送ELINS数据</source>
        <translation>发送ELINS数据</translation>
    </message>
    <message>
        <source>命令选择：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备ID(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地址(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧周期(us)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据长度：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>命令(Hex)</source>
        <translation>命令(Hex)</translation>
    </message>
    <message>
        <source>设备ID(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地址(Hex)</source>
        <translation>地址(Hex)</translation>
    </message>
    <message>
        <source>数据长度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧周期(us)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>备注</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ELINS List File (*.elinslist);;Any file (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动ELINS总线或将对应通道配置为主机模式！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动ELINS总线或将该通道配置为主机模式！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormSendELINSMsgTable</name>
    <message>
        <source>发送ELINS数据</source>
        <translation>发送ELINS数据</translation>
    </message>
</context>
<context>
    <name>FormSendEUCANMsg</name>
    <message>
        <source>HD4读数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HD4写数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HD3读数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HD3写数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>命令选择：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存储地址(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备地址(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据长度：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>命令</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存储地址(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备地址(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据长度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动EUCAN总线或将对应通道配置为主机模式！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动EUCAN总线或将该通道配置为主机模式！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EUCAN List File (*.eucanlist);;Any file (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择EUCAN列表文件（*.eucanlist）！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormSendEUCANMsgTable</name>
    <message>
        <source>发送EUCAN数据</source>
        <translation>发送EUCAN数据</translation>
    </message>
</context>
<context>
    <name>FormSendKWPMsg</name>
    <message>
        <source>5波特率初始化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>快速初始化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>响应数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>数据类型：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>格式：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>目标地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>源地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务标识：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧周期(ms)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加到列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原始数据：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原始数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>格式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>目标地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>源地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务标识</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧周期(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送数据</source>
        <translation>发送数据</translation>
    </message>
    <message>
        <source>备注</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表操作</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>循环发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>KWP List File (*.kwplist);;Any file (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择KWP列表文件（*.kwplist）！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动KWP总线或将对应通道配置为诊断仪模式！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备已断开或K线通道未启动，列表发送已结束（状态 %1）。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormSendKWPMsgTable</name>
    <message>
        <source>发送KWP2000数据</source>
        <translation>发送KWP2000数据</translation>
    </message>
</context>
<context>
    <name>FormSendLINMsg</name>
    <message>
        <source>发送CAN数据</source>
        <translation>发送CAN数据</translation>
    </message>
    <message>
        <source>普通发送</source>
        <translation>普通发送</translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>数据类型：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同步间隔</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主机写</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主机读</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧ID(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>00 11 22 33 44 55 66 77</source>
        <translation>00 11 22 33 44 55 66 77</translation>
    </message>
    <message>
        <source>编辑数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验模式：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标准校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增强校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>延时(ms)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每次发送帧数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每次间隔时间(ms)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID递增</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据递增</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起始字节：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>递增字节数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使能E2E：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>禁止</source>
        <translation>禁止</translation>
    </message>
    <message>
        <source>使能</source>
        <translation>使能</translation>
    </message>
    <message>
        <source>DID(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送进度：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送耗时(秒)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>添加到列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>列表发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表操作</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从设备读出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>锁定数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>循环发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>反选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>请先启动LIN总线或将对应通道配置为主机模式！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>LIN通道的波特率为0，不能发送数据，请先设置通道的波特率！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备连接已断开，发送已停止！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧ID(Hex)</source>
        <translation>帧ID(Hex)</translation>
    </message>
    <message>
        <source>数据(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>延时(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>备注</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DID(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>确定要删除选中行消息？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定要清空列表中的所有数据？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动设备或将对应通道配置为主机模式！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表最多%1行，多出的行没有载入。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开列表文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存列表文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动对应的LIN通道！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIN通道错误，请选择正确的LIN通道！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读出数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有离线LIN配置数据！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件写入失败！
文件名为：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件格式错误！
文件名为：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开文件出错！
文件名为：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormSendLINMsgTable</name>
    <message>
        <source>发送LIN数据</source>
        <translation>发送LIN数据</translation>
    </message>
</context>
<context>
    <name>FormSendLUMIBUSMsg</name>
    <message>
        <source>FRM_TYPE：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>W/R：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BCON：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CMD：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧周期(us)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备ID(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>寄存器地址(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据长度：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FRM_TYPE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>W/R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BCON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CMD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备ID(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>寄存器地址(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据长度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧周期(us)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>备注</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LUMIBUS List File (*.LUMIBUSlist);;Any file (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动LUMIBUS总线或将对应通道配置为主机模式！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动LUMIBUS总线或将该通道配置为主机模式！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormSendLUMIBUSMsgTable</name>
    <message>
        <source>发送LUMIBUS数据</source>
        <translation>发送LUMIBUS数据</translation>
    </message>
</context>
<context>
    <name>FormSendMeLiBuMsg</name>
    <message>
        <source>手动发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>普通</source>
        <translation>普通</translation>
    </message>
    <message>
        <source>增强</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>接收</source>
        <translation>接收</translation>
    </message>
    <message>
        <source>模式选择：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>传输方向：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备地址(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>指令(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧周期(us)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据长度：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备地址(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>传输方向</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据长度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>指令(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧周期(us)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>备注</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>请先启动MeLiBu总线或将对应通道配置为主机模式！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送数据失败！ret=%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送数据失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动MeLiBu总线或将该通道配置为主机模式！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送数据失败！(%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MeLiBu List File (*.melibulist);;Any file (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择MeLiBu列表文件（*.melibulist）！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模式“%1”只在 V1.0 通道上可用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备地址 %1 只在 V2.0 通道上可用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I %1 只在 V1.0 通道上可用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据长度 %1 只在 V1.0 通道上可用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据长度 %1 只在 V2.0 通道上可用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>；</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧ID：%1</source>
        <translation>帧ID：%1</translation>
    </message>
    <message>
        <source>列表</source>
        <translation>列表</translation>
    </message>
    <message>
        <source>单次发送</source>
        <translation>单次发送</translation>
    </message>
</context>
<context>
    <name>FormSendMeLiBuMsgTable</name>
    <message>
        <source>发送MeLiBu数据</source>
        <translation>发送MeLiBu数据</translation>
    </message>
</context>
<context>
    <name>FormSendMsg</name>
    <message>
        <source>发送CAN数据</source>
        <translation>发送CAN数据</translation>
    </message>
    <message>
        <source>普通发送</source>
        <translation>普通发送</translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>帧类型：</source>
        <translation>帧类型：</translation>
    </message>
    <message>
        <source>标准帧</source>
        <translation>标准帧</translation>
    </message>
    <message>
        <source>扩展帧</source>
        <translation>扩展帧</translation>
    </message>
    <message>
        <source>CAN类型：</source>
        <translation>CAN类型：</translation>
    </message>
    <message>
        <source>CANFD加速</source>
        <translation>CANFD加速</translation>
    </message>
    <message>
        <source>帧格式：</source>
        <translation>帧格式：</translation>
    </message>
    <message>
        <source>数据帧</source>
        <translation>数据帧</translation>
    </message>
    <message>
        <source>远程帧</source>
        <translation>远程帧</translation>
    </message>
    <message>
        <source>帧ID(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID递增</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧周期(ms)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据长度：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据递增</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起始字节：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>递增字节数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每次发送帧数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每次间隔时间(ms)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使能E2E：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>禁止</source>
        <translation>禁止</translation>
    </message>
    <message>
        <source>使能</source>
        <translation>使能</translation>
    </message>
    <message>
        <source>DID(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送进度：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送耗时(秒)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加到列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>列表发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据长度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧类型</source>
        <translation>帧类型</translation>
    </message>
    <message>
        <source>CAN类型</source>
        <translation>CAN类型</translation>
    </message>
    <message>
        <source>帧格式</source>
        <translation>帧格式</translation>
    </message>
    <message>
        <source>延时(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>备注</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DID(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从设备读出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送模式：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>顺序发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>并行发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>硬件顺序发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>硬件并行发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>失败终止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>失败重传</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>循环发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>停止发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表操作</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>反选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>确定要删除选中行消息？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定要清空列表中的所有数据？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>打开列表文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存列表文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动对应的CAN通道！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAN通道错误，请选择正确的CAN通道！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读出数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有离线CAN配置数据！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动CAN总线！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置调度表失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启动调度表失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动设备！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备未能接收全部数据，发送已停止！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送失败，设备连接已断开！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出的帧数超过%1帧，只导出前%1帧！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件写入失败！
文件名为：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件格式错误！
文件名为：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>硬件调度表</source>
        <translation>硬件调度表</translation>
    </message>
</context>
<context>
    <name>FormSendMsgTable</name>
    <message>
        <source>发送CAN数据</source>
        <translation>发送CAN数据</translation>
    </message>
</context>
<context>
    <name>FormSendNCANMsg</name>
    <message>
        <source>写数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写读选择：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地址(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>命令(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DLT：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DLEN：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写/读</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地址(Hex)</source>
        <translation>地址(Hex)</translation>
    </message>
    <message>
        <source>命令(Hex)</source>
        <translation>命令(Hex)</translation>
    </message>
    <message>
        <source>DLT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DLEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动NCAN总线或将对应通道配置为主机模式！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动NCAN总线或将该通道配置为主机模式！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NCAN List File (*.ncanlist);;Any file (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择NCAN列表文件（*.ncanlist）！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormSendNCANMsgTable</name>
    <message>
        <source>发送NCAN数据</source>
        <translation>发送NCAN数据</translation>
    </message>
</context>
<context>
    <name>FormSendSentMsg</name>
    <message>
        <source>短串行数据（4bit-ID）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增强串行数据（8bit-ID）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增强串行数据（4bit-ID）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送SENT数据</source>
        <translation>发送SENT数据</translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>快速通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>触发总时间(Ticks)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>触发低时间(Ticks)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>状态(Bin)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>半字节数据(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>备注</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从设备读出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据类型：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>触发总时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>触发低时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧周期：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>循环发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>添加到列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>慢速通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备不保存SENT列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>请先启动SENT总线或将对应通道配置为主机模式！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1失败（返回值%2），请检查设备是否连接、通道是否已启动为主机模式。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据格式错误：“%1”不是十六进制数，未发送。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>第%1行数据格式错误：“%2”不是十六进制数，未发送。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表中没有勾选的数据。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>勾选了%1行，设备一次最多发送%2行，只发送前%2行。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第%1行不在正在发送的列表中，未更新。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sent List File (*.sentlist);;Any file (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>触发总时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>触发低时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>半字节数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧类型</source>
        <translation>帧类型</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>快速通道列表</source>
        <translation>快速通道列表</translation>
    </message>
    <message>
        <source>慢速通道列表</source>
        <translation>慢速通道列表</translation>
    </message>
</context>
<context>
    <name>FormSendSentMsgTable</name>
    <message>
        <source>发送SENT数据</source>
        <translation>发送SENT数据</translation>
    </message>
</context>
<context>
    <name>FormSendSifMsg</name>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>原始数据：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>十六进制字节，以空格分隔，如 01 02 03</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧周期：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>添加到列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原始数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表操作</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>循环发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据解析</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧周期(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送数据</source>
        <translation>发送数据</translation>
    </message>
    <message>
        <source>备注</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原始值(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>物理值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>注释</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>请先启动SIF总线或将对应通道配置为主机模式！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据格式错误：“%1”不是十六进制数，未发送。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>发送失败（返回值%1），请检查设备是否连接、通道是否为主机模式。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第%1行数据格式错误：“%2”不是十六进制数，未发送。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第%1行数据格式错误：“%2”不是十六进制数，列表未发送。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>勾选了%1行，设备一次最多发送%2行，只发送前%2行。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表发送失败（返回值%1），请检查设备是否连接、通道是否为主机模式。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sif List File (*.siflist);;Any file (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号%1的值未采用：%2</source>
        <translation>信号%1的值未采用：%2</translation>
    </message>
    <message>
        <source>列表</source>
        <translation>列表</translation>
    </message>
</context>
<context>
    <name>FormSendSifMsgTable</name>
    <message>
        <source>发送SIF数据</source>
        <translation>发送SIF数据</translation>
    </message>
</context>
<context>
    <name>FormSendUCANMsg</name>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动UCAN总线或将对应通道配置为主机模式！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动UCAN总线或将该通道配置为主机模式！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UCAN List File (*.ucanlist);;Any file (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择UCAN列表文件（*.ucanlist）！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormSendUCANMsgTable</name>
    <message>
        <source>发送UCAN数据</source>
        <translation>发送UCAN数据</translation>
    </message>
</context>
<context>
    <name>FormSendUDSLINMsg</name>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>响应ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>节点地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取响应</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧周期(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>响应超时(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>延时(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>普通发送</source>
        <translation>普通发送</translation>
    </message>
    <message>
        <source>27服务解锁文件，不需要可以不选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>请求ID(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>响应ID(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>节点地址(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>解锁文件：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标准校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增强校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务ID(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参数(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验模式：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加到列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>帧周期(ms)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>响应超时(ms)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>延时(ms)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>执行进度：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>执行状态：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务参数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>执行状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>手动发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>循环发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>请先启动设备或将对应通道配置为主机模式！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表文件保存失败：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件过大（超过 %1 MB），不是列表文件：%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormSentView</name>
    <message>
        <source>SENT视图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>接收帧数：</source>
        <translation>接收帧数：</translation>
    </message>
    <message>
        <source>发送帧数：</source>
        <translation>发送帧数：</translation>
    </message>
    <message>
        <source>错误帧数：</source>
        <translation>错误帧数：</translation>
    </message>
    <message>
        <source>显示慢速通道数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示数据波形</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>SENT显示设置中有无法使用的值，已改用默认值：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sent Data (*.sdat);;Any file (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comma separated value(*.csv);;Text (*.txt);;Sent Data (*.sdat)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动SENT总线！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>序号</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>帧数量</source>
        <translation>帧数量</translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
</context>
<context>
    <name>FormSifView</name>
    <message>
        <source>SIF视图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>接收帧数：</source>
        <translation>接收帧数：</translation>
    </message>
    <message>
        <source>发送帧数：</source>
        <translation>发送帧数：</translation>
    </message>
    <message>
        <source>错误帧数：</source>
        <translation>错误帧数：</translation>
    </message>
    <message>
        <source>显示解析数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>显示设置无法保存到设置文件，只对本次运行有效。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sif Data (*.sifdat);;Any file (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comma separated value(*.csv);;Text (*.txt);;Sif Data (*.sifdat)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>请先启动SIF总线！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
</context>
<context>
    <name>FormSigChangeEqualDiff</name>
    <message>
        <source>差值(d)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间(ms)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最大值：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最小值：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在上下限值之间循环变化</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormSigChangeEqualRatio</name>
    <message>
        <source>初始值(a)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>比值(q)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最大值：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最小值：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a*q^N,范围内循环变化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1*%2^N,范围内循环变化</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormSigChangeRandom</name>
    <message>
        <source>最大值：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最小值：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>范围内的随机数</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormSigChangeSin</name>
    <message>
        <source>振幅(A)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>角速度(w)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>初相(p)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>偏移(k)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最大值：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最小值：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A*sin(w*N+p)+k</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormSigChangeSquare</name>
    <message>
        <source>周期次数(T)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>占空比[%](r)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最大值(a)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最小值(b)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>N%T&lt;r*T?a:b</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormSigChangeTriangleWave</name>
    <message>
        <source>周期次数(T)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>幅值(A)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>纵向偏移(b)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最大值：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最小值：</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormSigChangeUserData</name>
    <message>
        <source>值序列：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最大值：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最小值：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>无法写入文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>无法打开文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件过大，不是数值序列文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>值序列(逗号分隔)，循环变化</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormSignalShow</name>
    <message>
        <source>信号超出帧数据</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormUCANView</name>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>接收帧数：</source>
        <translation>接收帧数：</translation>
    </message>
    <message>
        <source>发送帧数：</source>
        <translation>发送帧数：</translation>
    </message>
    <message>
        <source>错误帧数：</source>
        <translation>错误帧数：</translation>
    </message>
    <message>
        <source>定时保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>定量保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UCAN Data (*.ucandat);;Any file (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comma separated value(*.csv);;Text (*.txt);;UCAN Data (*.ucandat)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>请先启动UCAN总线！</source>
        <translation>请先启动UCAN总线！</translation>
    </message>
</context>
<context>
    <name>FormUDSSendFile</name>
    <message>
        <source>服务描述：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据文件：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开列表文件</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormWaveShowAll</name>
    <message>
        <source>消息帧名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起始时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>相对时间(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>波形设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动保存数据到文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂停滚动显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>曲线设置中有无法使用的值，已改用默认值：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>超出帧数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择数据保存目录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法在该目录中创建文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开数据文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件格式错误或不支持该类型文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件中没有数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 行数据的列数多于表头，多出的列已忽略</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第%1列</source>
        <translation>第%1列</translation>
    </message>
    <message>
        <source>文件过大（超过 %1 MB），不能导入。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件有 %1 列数据，超过一个曲线窗口可显示的 %2 条曲线，不能导入。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1信号曲线</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间(s)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HexField</name>
    <message>
        <source>第%1个字节“%2”不是十六进制数（00～FF）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据格式错误：%1</source>
        <translation>数据格式错误：%1</translation>
    </message>
    <message>
        <source>第%1行数据格式错误：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是空的，应为十六进制数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第%1个字符“%2”不是十六进制数字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>多于%1位十六进制数字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1超出范围（0～%2）</source>
        <translation>%1超出范围（0～%2）</translation>
    </message>
    <message>
        <source>共%1个字节，最多%2个</source>
        <translation>共%1个字节，最多%2个</translation>
    </message>
    <message>
        <source>第%1行“%2”：%3</source>
        <translation>第%1行“%2”：%3</translation>
    </message>
</context>
<context>
    <name>ImageFile</name>
    <message>
        <source>文件无法读取</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件中没有数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>记录起始符错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>非法十六进制字符</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>记录长度错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验和错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不支持的记录类型或文件类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>记录数据长度错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>记录计数不符</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>缺少结束记录，文件可能不完整</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据地址重叠</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据超出32位地址范围</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不支持的存储类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据块过多</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第%1行：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件过大</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IndieFraming</name>
    <message>
        <source>程序过大：从0x1C00起最多%1字节</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>程序过短：至少%1字节</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Indie_LIN_Loader</name>
    <message>
        <source>App文件错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置电源输出出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送LIN数据出错！正在重试...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>握手出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>握手无应答！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送LIN数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取LIN数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>进入编程模式出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>进入编程模式无应答！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>退出编程模式错误！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>程序起始地址0x%1不是0x1C00或0x1C08</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送程序数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送程序数据响应错误！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送程序起始地址无响应！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送程序起始地址响应出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送升级数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在升级固件...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件校验错误！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App文件错误：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>升级成功! 耗时%1秒</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KeyListFile</name>
    <message>
        <source>扩展帧</source>
        <translation>扩展帧</translation>
    </message>
    <message>
        <source>远程帧</source>
        <translation>远程帧</translation>
    </message>
    <message>
        <source>CANFD加速</source>
        <translation>CANFD加速</translation>
    </message>
    <message>
        <source>同步间隔</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主机写</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主机读</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增强校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标准帧</source>
        <translation>标准帧</translation>
    </message>
    <message>
        <source>数据帧</source>
        <translation>数据帧</translation>
    </message>
    <message>
        <source>禁止</source>
        <translation>禁止</translation>
    </message>
    <message>
        <source>标准校验</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KeyListFrames</name>
    <message>
        <source>无法打开列表文件“%1”，按键数据没有写入。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表文件“%1”太大：最大 %2 MB。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表文件“%1”格式错误：不是本程序的发送列表文件。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表文件“%1”中没有选中的帧，按键数据没有写入。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表文件“%1”中选中了%2帧，一个按键最多可以写入%3帧，按键数据没有写入。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KwpFormatter</name>
    <message>
        <source>序号</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>数据类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>格式(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>目标地址(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>源地址(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务标识(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据长度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>校验(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间标识</source>
        <translation>时间标识</translation>
    </message>
    <message>
        <source>通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>事件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5波特率初始化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>快速初始化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>响应数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>错误类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备未应答</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据格式错误</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KwpListFile</name>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>格式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>目标地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>源地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务标识</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧周期(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>备注</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LDFDecoder</name>
    <message>
        <source>……另有 %1 处问题</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LINFileData</name>
    <message>
        <source>主机写</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主机读</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从机写</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从机读</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同步间隔</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>错误帧</source>
        <translation>错误帧</translation>
    </message>
    <message>
        <source>标准</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增强</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>无</source>
        <translation>无</translation>
    </message>
    <message>
        <source>帧类型错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PID错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从机未响应</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>校验(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间标识</source>
        <translation>时间标识</translation>
    </message>
    <message>
        <source>通道号</source>
        <translation>通道号</translation>
    </message>
    <message>
        <source>事件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>序号</source>
        <translation>序号</translation>
    </message>
</context>
<context>
    <name>LINLDFViewForm</name>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>清空数据</source>
        <translation>清空数据</translation>
    </message>
    <message>
        <source>暂停显示</source>
        <translation>暂停显示</translation>
    </message>
    <message>
        <source>滚动显示</source>
        <translation>滚动显示</translation>
    </message>
    <message>
        <source>更新显示</source>
        <translation>更新显示</translation>
    </message>
    <message>
        <source>展开所有</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据过滤：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>间隔时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件名称：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加曲线到</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>曲线显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>表盘显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>布尔量显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数值显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>行号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间戳</source>
        <translation>时间戳</translation>
    </message>
    <message>
        <source>信号发布者</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原始数据(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号曲线%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
</context>
<context>
    <name>LINViewForm</name>
    <message>
        <source>LIN视图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>接收帧数：</source>
        <translation>接收帧数：</translation>
    </message>
    <message>
        <source>发送帧数：</source>
        <translation>发送帧数：</translation>
    </message>
    <message>
        <source>错误帧数：</source>
        <translation>错误帧数：</translation>
    </message>
    <message>
        <source>请先启动LIN总线！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加到发送列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Support Files(*.ldat *.blf *.csv *.asc *.txt *.ltrc *.linlist *.gz);;LIN raw data (*.ldat);;BLF Frame Logging Files(*.blf);;Comma separated value(*.csv);;Text file (*.txt);;ASCII File(*.asc);;LIN Trace(*.ltrc);;LIN List File(*.linlist);;gzip-compressed traces (*.gz);;Any file (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comma separated value(*.csv);;Comma separated value, gzip (*.csv.gz);;BLF Frame Logging Files(*.blf);;Text (*.txt);;ASCII File(*.asc);;ASCII File, gzip (*.asc.gz);;LIN raw data (*.ldat);;Hyper Text Markup Language (*.html)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
</context>
<context>
    <name>LdfFramePane</name>
    <message>
        <source>消息过滤：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加到发送列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无条件帧</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>事件帧</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>零星帧</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>诊断帧</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>调度表</source>
        <translation>调度表</translation>
    </message>
    <message>
        <source>节点属性</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
</context>
<context>
    <name>LinOffline</name>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>发送数据通道不能配置为按键触发！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIN通道错误，请选择正确的LIN通道！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>只支持LIN主机模式发送数据，请先将LIN配置为主机！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表中没有数据，请先将要发送的数据添加到列表！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>选中的帧数超过了设备的容量（%1帧），只有前%1帧会写入设备。是否继续？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前数据存储区域有数据，需要同时擦除LIN%1/LIN%2离线数据！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>要求的最低固件版本为：v1.7.1
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LinTraceLosses</name>
    <message>
        <source>错误帧（读回时为普通帧）</source>
        <translation>错误帧（读回时为普通帧）</translation>
    </message>
    <message>
        <source>校验位错误的ID（读回时带有其ID的正确校验位）</source>
        <translation>校验位错误的ID（读回时带有其ID的正确校验位）</translation>
    </message>
    <message>
        <source>标准和增强以外的校验模式，以及校验字节符合另一种模式的帧的校验模式</source>
        <translation>标准和增强以外的校验模式，以及校验字节符合另一种模式的帧的校验模式</translation>
    </message>
    <message>
        <source>无响应的写帧（读回时为读帧）</source>
        <translation>无响应的写帧（读回时为读帧）</translation>
    </message>
    <message>
        <source>大于8的数据长度（读回时为8）</source>
        <translation>大于8的数据长度（读回时为8）</translation>
    </message>
</context>
<context>
    <name>LinUdsListActions</name>
    <message>
        <source>打开列表文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存列表文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>文件格式错误！
文件名为：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表文件保存失败：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LinUdsResultLog</name>
    <message>
        <source>请求:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应答:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ListFile</name>
    <message>
        <source>这不是一个文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开文件：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取文件时出错：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表文件太大（%1 MB），列表文件最大 %2 MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”列的“%2”：%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1～%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>、</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”列的“%2”不是十进制整数，允许的范围为 %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”列的“%2”不是整数，允许的范围为 %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”列的“%2”不是数字，允许的范围为 %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”列的“%2”超出范围，允许的范围为 %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”列的“%2”：第%3个半字节“%4”不是十六进制数（0～F）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”列的“%2”有 %3 个半字节，允许 %4 个</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”列的“%2”有 %3 个字节，允许 %4 个</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第%1行：%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ListFileSendWindow</name>
    <message>
        <source>发送列表文件</source>
        <translation>发送列表文件</translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>包含帧数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送进度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送时间(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送控制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>手动发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>添加文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加延时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>延时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间控制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>次数控制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开列表文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>请先启动设备或将对应通道配置为主机模式！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数必须大于0！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ListSendPage</name>
    <message>
        <source>请选择列表文件（*%1）！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表操作</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备通道：</source>
        <translation>设备通道：</translation>
    </message>
    <message>
        <source>回读发送数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加到列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>列表发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>循环发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>列表正在发送，请先停止列表发送！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单帧正在发送，请先停止发送！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LumibusDisplayList</name>
    <message>
        <source>“FRM_TYPE”列的“%1”无法识别（应为 H2S / S2H）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“W/R”列的“%1”无法识别（应为 W / R）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“BCON”列的“%1”无法识别（应为 SDWR / BW）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LumibusFormatter</name>
    <message>
        <source>序号</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>设备ID(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>寄存器地址(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>长度</source>
        <translation>长度</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>校验(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应答(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间标识</source>
        <translation>时间标识</translation>
    </message>
    <message>
        <source>通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>事件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID校验错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写数据从机无应答</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CRC错误</source>
        <translation>CRC错误</translation>
    </message>
    <message>
        <source>读数据从机无响应</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧长度错误</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LumibusListFile</name>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FRM_TYPE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>W/R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BCON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CMD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备ID(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>寄存器地址(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据长度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧周期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>备注</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LumibusSendFrame</name>
    <message>
        <source>写</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正常</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>寄存器复位</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MLX_LIN_Loader</name>
    <message>
        <source>发送LIN数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取LIN数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写RAM响应错误！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写状态错误！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Ferrolyzer</source>
        <translation>Ferrolyzer</translation>
    </message>
    <message>
        <source>设备管理</source>
        <translation>设备管理</translation>
    </message>
    <message>
        <source>工程管理</source>
        <translation>工程管理</translation>
    </message>
    <message>
        <source>设备列表</source>
        <translation>设备列表</translation>
    </message>
    <message>
        <source>打开工程</source>
        <translation>打开工程</translation>
    </message>
    <message>
        <source>保存工程</source>
        <translation>保存工程</translation>
    </message>
    <message>
        <source>视图管理</source>
        <translation>视图管理</translation>
    </message>
    <message>
        <source>新增视图</source>
        <translation>新增视图</translation>
    </message>
    <message>
        <source>新增CAN视图</source>
        <translation>新增CAN视图</translation>
    </message>
    <message>
        <source>新增DBC视图</source>
        <translation>新增DBC视图</translation>
    </message>
    <message>
        <source>新增CAN曲线视图</source>
        <translation>新增CAN曲线视图</translation>
    </message>
    <message>
        <source>新增LIN视图</source>
        <translation>新增LIN视图</translation>
    </message>
    <message>
        <source>新增LDF视图</source>
        <translation>新增LDF视图</translation>
    </message>
    <message>
        <source>新增LIN曲线视图</source>
        <translation>新增LIN曲线视图</translation>
    </message>
    <message>
        <source>新增SENT视图</source>
        <translation>新增SENT视图</translation>
    </message>
    <message>
        <source>新增SIF视图</source>
        <translation>新增SIF视图</translation>
    </message>
    <message>
        <source>新增ELINS视图</source>
        <translation>新增ELINS视图</translation>
    </message>
    <message>
        <source>新增MeLiBu视图</source>
        <translation>新增MeLiBu视图</translation>
    </message>
    <message>
        <source>新增LUMIBUS视图</source>
        <translation>新增LUMIBUS视图</translation>
    </message>
    <message>
        <source>新增EUCAN视图</source>
        <translation>新增EUCAN视图</translation>
    </message>
    <message>
        <source>新增NCAN视图</source>
        <translation>新增NCAN视图</translation>
    </message>
    <message>
        <source>发送数据</source>
        <translation>发送数据</translation>
    </message>
    <message>
        <source>发送CAN数据</source>
        <translation>发送CAN数据</translation>
    </message>
    <message>
        <source>普通发送</source>
        <translation>普通发送</translation>
    </message>
    <message>
        <source>DBC发送</source>
        <translation>DBC发送</translation>
    </message>
    <message>
        <source>DBC发送(信号变化)</source>
        <translation>DBC发送(信号变化)</translation>
    </message>
    <message>
        <source>数据回放</source>
        <translation>数据回放</translation>
    </message>
    <message>
        <source>CAN UDS诊断</source>
        <translation>CAN UDS诊断</translation>
    </message>
    <message>
        <source>发送LIN数据</source>
        <translation>发送LIN数据</translation>
    </message>
    <message>
        <source>LDF列表发送</source>
        <translation>LDF列表发送</translation>
    </message>
    <message>
        <source>LDF列表发送(信号变化)</source>
        <translation>LDF列表发送(信号变化)</translation>
    </message>
    <message>
        <source>LIN UDS诊断</source>
        <translation>LIN UDS诊断</translation>
    </message>
    <message>
        <source>设置从机响应数据</source>
        <translation>设置从机响应数据</translation>
    </message>
    <message>
        <source>发送SENT数据</source>
        <translation>发送SENT数据</translation>
    </message>
    <message>
        <source>发送SIF数据</source>
        <translation>发送SIF数据</translation>
    </message>
    <message>
        <source>发送ELINS数据</source>
        <translation>发送ELINS数据</translation>
    </message>
    <message>
        <source>发送MeLiBu数据</source>
        <translation>发送MeLiBu数据</translation>
    </message>
    <message>
        <source>发送LUMIBUS数据</source>
        <translation>发送LUMIBUS数据</translation>
    </message>
    <message>
        <source>发送EUCAN数据</source>
        <translation>发送EUCAN数据</translation>
    </message>
    <message>
        <source>发送NCAN数据</source>
        <translation>发送NCAN数据</translation>
    </message>
    <message>
        <source>发送KWP2000数据</source>
        <translation>发送KWP2000数据</translation>
    </message>
    <message>
        <source>高级功能</source>
        <translation>高级功能</translation>
    </message>
    <message>
        <source>CAN总线状态</source>
        <translation>CAN总线状态</translation>
    </message>
    <message>
        <source>CAN过滤器设置</source>
        <translation>CAN过滤器设置</translation>
    </message>
    <message>
        <source>CAN固件升级(自定义协议)</source>
        <translation>CAN固件升级(自定义协议)</translation>
    </message>
    <message>
        <source>CAN UDS固件升级</source>
        <translation>CAN UDS固件升级</translation>
    </message>
    <message>
        <source>LIN固件升级(自定义协议)</source>
        <translation>LIN固件升级(自定义协议)</translation>
    </message>
    <message>
        <source>LIN UDS固件升级</source>
        <translation>LIN UDS固件升级</translation>
    </message>
    <message>
        <source>Indie固件升级</source>
        <translation>Indie固件升级</translation>
    </message>
    <message>
        <source>Elmos芯片读写</source>
        <translation>Elmos芯片读写</translation>
    </message>
    <message>
        <source>CAN&amp;&amp;LIN互转</source>
        <translation>CAN&amp;&amp;LIN互转</translation>
    </message>
    <message>
        <source>CAN转PWM</source>
        <translation>CAN转PWM</translation>
    </message>
    <message>
        <source>PWM输出</source>
        <translation>PWM输出</translation>
    </message>
    <message>
        <source>PWM列表输出</source>
        <translation>PWM列表输出</translation>
    </message>
    <message>
        <source>工具集合</source>
        <translation>工具集合</translation>
    </message>
    <message>
        <source>LIN串口控制配置</source>
        <translation>LIN串口控制配置</translation>
    </message>
    <message>
        <source>CAN串口控制配置</source>
        <translation>CAN串口控制配置</translation>
    </message>
    <message>
        <source>按键功能配置</source>
        <translation>按键功能配置</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>CAN视图%1</source>
        <translation>CAN视图%1</translation>
    </message>
    <message>
        <source>LIN视图%1</source>
        <translation>LIN视图%1</translation>
    </message>
    <message>
        <source>LIN LDF视图%1</source>
        <translation>LIN LDF视图%1</translation>
    </message>
    <message>
        <source>CAN DBC视图%1</source>
        <translation>CAN DBC视图%1</translation>
    </message>
    <message>
        <source>GBT27930视图%1</source>
        <translation>GBT27930视图%1</translation>
    </message>
    <message>
        <source>SENT视图%1</source>
        <translation>SENT视图%1</translation>
    </message>
    <message>
        <source>SIF视图%1</source>
        <translation>SIF视图%1</translation>
    </message>
    <message>
        <source>MeLiBu视图%1</source>
        <translation>MeLiBu视图%1</translation>
    </message>
    <message>
        <source>LUMIBUS视图%1</source>
        <translation>LUMIBUS视图%1</translation>
    </message>
    <message>
        <source>UCAN视图%1</source>
        <translation>UCAN视图%1</translation>
    </message>
    <message>
        <source>EUCAN视图%1</source>
        <translation>EUCAN视图%1</translation>
    </message>
    <message>
        <source>NCAN视图%1</source>
        <translation>NCAN视图%1</translation>
    </message>
    <message>
        <source>KWP2000视图%1</source>
        <translation>KWP2000视图%1</translation>
    </message>
    <message>
        <source>CAN曲线视图%1</source>
        <translation>CAN曲线视图%1</translation>
    </message>
    <message>
        <source>LIN曲线视图%1</source>
        <translation>LIN曲线视图%1</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>设置无法保存到：
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIN UDS列表发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>否</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按键测试</source>
        <translation>按键测试</translation>
    </message>
    <message>
        <source>按键测试(%1)</source>
        <translation>按键测试(%1)</translation>
    </message>
    <message>
        <source>ELINS视图%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有任务正在运行，是否停止所有任务并退出？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有任务正在运行，重启前将停止所有任务。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1；%2。</source>
        <translation>%1；%2。</translation>
    </message>
    <message numerus="yes">
        <source>打开的 %n 个视图将关闭，其中的数据不会保留</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>正在运行的 %n 个通道将停止</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>正在运行：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新增GBT27930视图</source>
        <translation>新增GBT27930视图</translation>
    </message>
    <message>
        <source>新增UCAN视图</source>
        <translation>新增UCAN视图</translation>
    </message>
    <message>
        <source>发送列表文件</source>
        <translation>发送列表文件</translation>
    </message>
    <message>
        <source>LDF发送数据</source>
        <translation>LDF发送数据</translation>
    </message>
    <message>
        <source>发送UCAN数据</source>
        <translation>发送UCAN数据</translation>
    </message>
    <message>
        <source>CAN中继</source>
        <translation>CAN中继</translation>
    </message>
    <message>
        <source>MLX芯片烧写</source>
        <translation>MLX芯片烧写</translation>
    </message>
    <message>
        <source>泰矽微芯片烧写</source>
        <translation>泰矽微芯片烧写</translation>
    </message>
    <message>
        <source>PWM监控</source>
        <translation>PWM监控</translation>
    </message>
    <message>
        <source>固件升级</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>LIN数据批量解析转换</source>
        <translation>LIN数据批量解析转换</translation>
    </message>
    <message>
        <source>CAN/LIN串行调试</source>
        <translation>CAN/LIN串行调试</translation>
    </message>
    <message>
        <source>IP地址配置</source>
        <translation>IP地址配置</translation>
    </message>
    <message>
        <source>切换语言会重启应用，是否继续？</source>
        <translation>切换语言会重启应用，是否继续？</translation>
    </message>
    <message>
        <source>总线利用率</source>
        <translation>总线利用率</translation>
    </message>
</context>
<context>
    <name>MelibuFormatter</name>
    <message>
        <source>序号</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>ID(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地址(Hex)</source>
        <translation>地址(Hex)</translation>
    </message>
    <message>
        <source>方向(RT)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>功能(F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>指令(I)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>长度</source>
        <translation>长度</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>校验(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应答(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间标识</source>
        <translation>时间标识</translation>
    </message>
    <message>
        <source>通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>事件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID校验错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写数据从机无应答</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CRC错误</source>
        <translation>CRC错误</translation>
    </message>
    <message>
        <source>读数据从机无响应</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧长度错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增强</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>普通</source>
        <translation>普通</translation>
    </message>
    <message>
        <source>接收</source>
        <translation>接收</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>发送</translation>
    </message>
</context>
<context>
    <name>MelibuListFile</name>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>传输方向</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据长度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>指令(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧周期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>备注</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MlxLoader</name>
    <message>
        <source>自动分配NAD出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App文件错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>进入编程模式，从机无应答</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>进入编程模式出错</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>进入编程模式出错%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loader文件错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送LIN数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取LIN数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写数据响应错误！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NVRAM文件错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始自动分配NAD...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[%1]自动分配NAD出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[%1]自动分配NAD成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App文件错误：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[%1]颜色数据无效！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[%1]开始写入颜色数据...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[%1]发送颜色数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[%1]读取颜色数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[%1]颜色数据校验出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[%1]颜色数据写入成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NVRAM文件错误：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MultiCheckBoxes</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>消息/信号名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最新值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>超出帧数据</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MultiCurvesPlot</name>
    <message>
        <source>全显</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请再次确认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认清空吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择新颜色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>测量游标</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X2―X1：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y2―Y1：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>平均值：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最大值：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最小值：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>游标值：%1，%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NcanFormatter</name>
    <message>
        <source>序号</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>读/写</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地址(Hex)</source>
        <translation>地址(Hex)</translation>
    </message>
    <message>
        <source>命令(Hex)</source>
        <translation>命令(Hex)</translation>
    </message>
    <message>
        <source>数据长度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应答</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间标识</source>
        <translation>时间标识</translation>
    </message>
    <message>
        <source>通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>事件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据内容错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PIDH校验错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PIDL校验错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CMD校验错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读数据无响应</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写数据无应答</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NcanListFile</name>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读/写</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DLT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DLEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧周期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>注释</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地址(Hex)</source>
        <comment>list file title over a decimal address</comment>
        <translation>地址(Hex)</translation>
    </message>
    <message>
        <source>命令(Hex)</source>
        <comment>list file title over a decimal command</comment>
        <translation>命令(Hex)</translation>
    </message>
</context>
<context>
    <name>NcanSendRecords</name>
    <message>
        <source>行数据不完整</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数必须在1到255之间：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NodeBoot</name>
    <message>
        <source>成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件擦除出错</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前模式为APP，不能擦除固件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前地址超出了正常的地址范围</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前模式不能写入固件数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据写入程序存储器出错</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据长度超出了程序存储器范围</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据传输CRC校验出错</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据写入芯片CRC校验出错</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置CAN验收滤波器失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求发送失败(总线或设备异常)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>节点无应答</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>节点数据缓冲区大小无效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据块长度超过4093字节</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取设备数据失败</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NodeBootEngine</name>
    <message>
        <source>获取固件信息失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>进入BOOT模式失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始擦除固件，该操作可能比较耗时...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>执行固件擦除指令失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件擦除成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始写入数据...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置地址偏移失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取数据缓冲区大小为0！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送数据失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>APP数据写入失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送执行固件指令失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件更新成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件已擦除，未写入新固件！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件已写入，但节点无应答！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件已写入，但节点仍处于BOOT模式！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NodeBootRunner</name>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>正在扫描节点...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扫描节点</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在更新固件...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新固件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>没有扫描到节点！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1，请确定节点地址是在设置的节点地址范围？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2，请确定从节点是否按照协议要求格式返回节点信息？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3，请确定软件上数据收发ID设置跟节点固件数据收发ID设置一致？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4，请确定软件上数据收发ID类型跟节点固件数据收发ID类型一致？</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NodeTable</name>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>节点地址(NAD)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件版本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>升级状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>等待更新</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NumberField</name>
    <message>
        <source>%1超出范围（%2～%3）</source>
        <translation>%1超出范围（%2～%3）</translation>
    </message>
    <message>
        <source>是空的，应为%1～%2之间的数</source>
        <translation>是空的，应为%1～%2之间的数</translation>
    </message>
    <message>
        <source>“%1”不是数字，应为%2～%3</source>
        <translation>“%1”不是数字，应为%2～%3</translation>
    </message>
    <message>
        <source>是空的，应为数字</source>
        <translation>是空的，应为数字</translation>
    </message>
    <message>
        <source>“%1”不是数字</source>
        <translation>“%1”不是数字</translation>
    </message>
</context>
<context>
    <name>OfflineStore</name>
    <message>
        <source>要求的最低固件版本为：v1.7.1
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>要求的最低固件版本为：v1.6.8
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>要求的最低固件版本为：v1.8.2
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前固件版本太低，可能会导致此功能不正常，请先升级固件！
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是否要继续写入数据？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>要求的最低固件版本为：v1.6.5
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前固件版本为：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PacedSendPage</name>
    <message>
        <source>发送</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>列表发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>停止发送</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ParamStore</name>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>消息</source>
        <translation>消息</translation>
    </message>
    <message>
        <source>当前设备不支持该功能！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前存储不可用！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取参数数据失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据擦除成功，重启设备后生效！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据擦除失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存参数失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参数保存成功，重启设备后生效！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入串口参数成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入串口参数失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入LIN总线参数成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入LIN总线参数失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入参数失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入参数成功，重启设备后生效！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlaybackDialog</name>
    <message>
        <source>发送</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件转换中...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>以下文件没有可回放的报文，或无法读取：
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回放设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先启动设备！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回放 %1：
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开记录文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>ProjectFile</name>
    <message>
        <source>保存工程</source>
        <translation>保存工程</translation>
    </message>
    <message>
        <source>Ferrolyzer工程文件 (*.frzprj)</source>
        <translation>Ferrolyzer工程文件 (*.frzprj)</translation>
    </message>
    <message>
        <source>打开工程</source>
        <translation>打开工程</translation>
    </message>
    <message>
        <source>工程文件保存失败：
%1</source>
        <translation>工程文件保存失败：
%1</translation>
    </message>
    <message>
        <source>工程已保存到：
%1</source>
        <translation>工程已保存到：
%1</translation>
    </message>
    <message>
        <source>工程中包含以下插件库文件，本机上没有这些文件：
%1

插件库是会被程序加载运行的代码，请只恢复来源可信的文件。是否恢复这些插件库？</source>
        <translation>工程中包含以下插件库文件，本机上没有这些文件：
%1

插件库是会被程序加载运行的代码，请只恢复来源可信的文件。是否恢复这些插件库？</translation>
    </message>
    <message>
        <source>工程文件格式不正确或者没有可恢复的配置：
%1</source>
        <translation>工程文件格式不正确或者没有可恢复的配置：
%1</translation>
    </message>
    <message>
        <source>打开工程会停止当前所有通道并恢复工程中的设置，是否继续？</source>
        <translation>打开工程会停止当前所有通道并恢复工程中的设置，是否继续？</translation>
    </message>
    <message>
        <source>工程文件大于%1 MB。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工程中的文件“%1”解压后为%2 MB，每个文件最多%3 MB。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工程中的文件解压后共超过%1 MB。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工程中的文件多于%1个。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工程文件超出可以恢复的范围，未加载：
%1
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工程中有%1个视图，只恢复了前%2个。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>发送</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>接收</source>
        <translation>接收</translation>
    </message>
    <message>
        <source>扩展帧</source>
        <translation>扩展帧</translation>
    </message>
    <message>
        <source>标准帧</source>
        <translation>标准帧</translation>
    </message>
    <message>
        <source>远程帧</source>
        <translation>远程帧</translation>
    </message>
    <message>
        <source>数据帧</source>
        <translation>数据帧</translation>
    </message>
    <message>
        <source>CANFD加速</source>
        <translation>CANFD加速</translation>
    </message>
    <message>
        <source>错误帧</source>
        <translation>错误帧</translation>
    </message>
    <message>
        <source>帧ID(Hex)</source>
        <translation>帧ID(Hex)</translation>
    </message>
    <message>
        <source>长度</source>
        <translation>长度</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>时间标识</source>
        <translation>时间标识</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>帧类型</source>
        <translation>帧类型</translation>
    </message>
    <message>
        <source>帧格式</source>
        <translation>帧格式</translation>
    </message>
    <message>
        <source>CAN类型</source>
        <translation>CAN类型</translation>
    </message>
    <message>
        <source>通道号</source>
        <translation>通道号</translation>
    </message>
    <message>
        <source>设备号</source>
        <translation>设备号</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>无错误</source>
        <translation>无错误</translation>
    </message>
    <message>
        <source>位填充错误</source>
        <translation>位填充错误</translation>
    </message>
    <message>
        <source>接收报文的固定格式部分格式错误</source>
        <translation>接收报文的固定格式部分格式错误</translation>
    </message>
    <message>
        <source>发送报文未应答</source>
        <translation>发送报文未应答</translation>
    </message>
    <message>
        <source>发送显性电平，但监视的总线值为隐性</source>
        <translation>发送显性电平，但监视的总线值为隐性</translation>
    </message>
    <message>
        <source>发送隐性电平，但监视的总线值为显性</source>
        <translation>发送隐性电平，但监视的总线值为显性</translation>
    </message>
    <message>
        <source>CRC错误</source>
        <translation>CRC错误</translation>
    </message>
    <message>
        <source>器件进入离线状态（且自动恢复）</source>
        <translation>器件进入离线状态（且自动恢复）</translation>
    </message>
    <message>
        <source>接收的CAN FD报文的ESI标志置1</source>
        <translation>接收的CAN FD报文的ESI标志置1</translation>
    </message>
    <message>
        <source>DLC不匹配</source>
        <translation>DLC不匹配</translation>
    </message>
    <message>
        <source>无</source>
        <translation>无</translation>
    </message>
    <message>
        <source>数据(</source>
        <translation>数据(</translation>
    </message>
    <message>
        <source>快速通道帧</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>简短串行帧</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增强串行帧</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>触发总时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>触发低时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>快速通道1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>快速通道2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>事件</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QStyledItemDelegate</name>
    <message>
        <source>数据(</source>
        <translation>数据(</translation>
    </message>
</context>
<context>
    <name>RegbusDisplayList</name>
    <message>
        <source>这一行过长或含有零字节</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这一行不是报文行（序号不是数字）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RegisterBusView</name>
    <message>
        <source>定时保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>定量保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>保存文件</translation>
    </message>
</context>
<context>
    <name>ReplacingFile</name>
    <message>
        <source>已写入的数据保存在：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RunningClose</name>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>%1正在运行。关闭窗口会停止它。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止并关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>SafeFile</name>
    <message>
        <source>文件没有完整写入（磁盘已满？）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScanDevRangeDialog</name>
    <message>
        <source>起始地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结束地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>节点检测时间(ms)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>扫描节点</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScheduleSendPage</name>
    <message>
        <source>手动发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-1表示一直发送，直到点击停止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>列表发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>发送数据失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表</source>
        <translation>列表</translation>
    </message>
    <message>
        <source>单次发送</source>
        <translation>单次发送</translation>
    </message>
</context>
<context>
    <name>SeedKeyPrompt</name>
    <message>
        <source>解锁库</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>流程将加载并运行以下解锁库中的程序代码：
%1
请确认其来源可信。是否继续？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安全访问</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安全访问将加载并运行解锁算法库：
%1

算法库是会被程序加载运行的代码，请只加载来源可信的文件。是否加载？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>获取库加密函数失败！要求函数原型为：
int GenerateKeyEx(const unsigned char* ipSeedArray,unsigned int iSeedArraySize,const unsigned int iSecurityLevel,const char* ipVariant,unsigned char* iopKeyArray, unsigned int iMaxKeyArraySize,unsigned int* oActualKeyArraySize);</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安全访问需要解锁算法库来计算密钥，但还没有设置解锁算法库。请先在设置中选择解锁算法库，本次不发送。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>找不到解锁算法库：
%1
本次不发送。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SendListTable</name>
    <message>
        <source>列表操作</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>反选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>此页的列表最多 %1 行（适配器一次发送的上限），这个列表有 %2 行，未载入。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表文件保存失败：
%1
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>确定要删除选中行消息？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定要清空列表中的所有数据？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开列表文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择列表文件（*%1）！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存列表文件</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SendPage</name>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>发送页面“%1”正在该通道上发送，设备的一个通道同时只发送一个列表。请先停止该页面的发送！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>适配器重新连接后，%1未能重新启动（返回值%2），发送已停止。</source>
        <translation>适配器重新连接后，%1未能重新启动（返回值%2），发送已停止。</translation>
    </message>
</context>
<context>
    <name>SendPageWindow</name>
    <message>
        <source>新增发送页面</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SentModuleUpgrade</name>
    <message>
        <source>当前设备不支持该升级！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先打开固件文件！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件文件校验失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开固件文件失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件文件超过64KB，不是SENT模块固件！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前固件文件跟设备不匹配，请选择正确的文件！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未设置SENT模块固件密钥(%1)！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SENT模块固件解密校验失败，请检查固件密钥设置！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>初始化UART失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送UART数据失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>进入BOOT模式失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>擦除数据失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在写固件，请稍后...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写Flash数据失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>进入APP模式失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件升级成功！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShowWindowRegistry</name>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>无法读取窗口布局文件，显示窗口不会恢复，该文件也不会被改写：</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SifDecodePanel</name>
    <message>
        <source>信号名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原始值(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>物理值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>注释</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SifFileData</name>
    <message>
        <source>序号</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>接收</source>
        <translation>接收</translation>
    </message>
    <message>
        <source>校验错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据长度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>校验(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间标识</source>
        <translation>时间标识</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>事件</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SifListFile</name>
    <message>
        <source>未用</source>
        <translation>未用</translation>
    </message>
</context>
<context>
    <name>SigChangeList</name>
    <message>
        <source>无变化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>等差循环变化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>等比循环变化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正弦波变化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>三角波变化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>矩形波变化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>随机数变化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自定义序列</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>实际值超出信号%1的范围[%2, %3]，已限制为%4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原始值超出信号%1的位宽，已截断为%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>请先选择需要删除的消息行！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>确定要删除选中行消息？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定要清空列表中的所有数据？</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SignalViewForm</name>
    <message>
        <source>打开文件</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>新增信号</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SignalViewManager</name>
    <message>
        <source>保存文件</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>信号文件中没有信号，当前信号保持不变</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法导入信号文件，当前信号保持不变：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加曲线到</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>曲线显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>表盘显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>布尔量显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数值显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑信号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除信号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1信号曲线</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号曲线%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StandaloneForm</name>
    <message>
        <source>串口参数配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>禁止</source>
        <translation>禁止</translation>
    </message>
    <message>
        <source>使能</source>
        <translation>使能</translation>
    </message>
    <message>
        <source>设备选择：</source>
        <translation>设备选择：</translation>
    </message>
    <message>
        <source>控制模式：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>节点地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>终端电阻：</source>
        <translation>终端电阻：</translation>
    </message>
    <message>
        <source>波特率值：</source>
        <translation>波特率值：</translation>
    </message>
    <message>
        <source>停止位数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>串口波特率：%1</source>
        <translation>串口波特率：%1</translation>
    </message>
    <message>
        <source>……另有%1处</source>
        <translation>……另有%1处</translation>
    </message>
    <message>
        <source>以下内容有误，未写入任何参数：
%1</source>
        <translation>以下内容有误，未写入任何参数：
%1</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>无法创建配置文件夹：
%1</source>
        <translation>无法创建配置文件夹：
%1</translation>
    </message>
    <message>
        <source>设置文件无法创建：
%1
更改的设置将无法保存。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置文件的位置被一个文件夹占用：
%1
将使用默认设置，更改的设置也无法保存。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置文件无法读取：
%1
将使用默认设置，更改的设置也无法保存。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置文件无法写入：
%1
更改的设置将无法保存。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ThreadAutoBaudRate</name>
    <message>
        <source>打开设备出错！</source>
        <translation>打开设备出错！</translation>
    </message>
    <message>
        <source>初始化设备出错！</source>
        <translation>初始化设备出错！</translation>
    </message>
    <message>
        <source>[匹配]</source>
        <translation>[匹配]</translation>
    </message>
    <message>
        <source>[不匹配]</source>
        <translation>[不匹配]</translation>
    </message>
    <message>
        <source>探测波特率出错！Init ret=%1</source>
        <translation>探测波特率出错！Init ret=%1</translation>
    </message>
    <message>
        <source>探测波特率出错！Break ret=%1</source>
        <translation>探测波特率出错！Break ret=%1</translation>
    </message>
    <message>
        <source>探测波特率出错！Read ret=%1</source>
        <translation>探测波特率出错！Read ret=%1</translation>
    </message>
    <message>
        <source>探测波特率%1...</source>
        <translation>探测波特率%1...</translation>
    </message>
</context>
<context>
    <name>ThreadAutoSave</name>
    <message>
        <source>不支持的文件类型：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件已存在</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ThreadCANPlayBack</name>
    <message>
        <source>回放已停止：设备连续 %1 次发送失败（返回值 %2）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回放已停止：设备发送失败（返回值 %1），重新连接不成功，设备可能已拔出。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回放已停止：设备在 3 秒内没有接收全部报文（已接收 %1/%2 帧）。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ThreadDecodeLINData</name>
    <message>
        <source>已取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取文件</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ThreadELINSPlayBack</name>
    <message>
        <source>回放已停止：设备连续 %1 次拒绝发送（返回值 %2）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回放已停止：设备拒绝发送（返回值 %1），重新连接不成功，设备可能已拔出。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ThreadExportTrace</name>
    <message>
        <source>无法读取视图的记录文件：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>视图的记录文件只能读出 %1 帧报文，应为 %2 帧。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ThreadLINPlayBack</name>
    <message>
        <source>回放已停止：设备连续 %1 次操作失败（返回值 %2）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回放已停止：设备操作失败（返回值 %1），重新连接不成功，设备可能已拔出。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回放未开始：LIN通道的波特率为0。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ThreadLINUDSBootloader</name>
    <message>
        <source>请求错误(%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>响应错误[%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>响应超时错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安全解锁文件不存在</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取解锁文件函数错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求失败(%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安全访问响应错误[%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>波特率切换响应错误[%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件读取错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>擦除数据...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>擦除响应错误[%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>擦除成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件读取错误[%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>响应错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送数据：%1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求错误[%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CRC响应错误[%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CRC请求错误(%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CRC响应错误[%1]%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安全解锁文件不存在：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>解锁文件没有计算出密钥</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件读取错误：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ThreadPlayBack</name>
    <message>
        <source>无法打开回放缓存文件：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回放缓存文件不完整：%1 只读到 %2 帧（应为 %3 帧）。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ThreadSendCANUDSData</name>
    <message>
        <source>安全访问：找不到解锁算法库“%1”，未发送密钥。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安全访问：解锁算法库“%1”未经确认，没有加载，未发送密钥。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安全访问：解锁算法库“%1”没有GenerateKeyEx、ZEVKey或GenerateKeyExOpt函数，未发送密钥。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安全访问：解锁算法库的%1没有返回密钥（返回值%2），未发送密钥。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安全访问：解锁算法库的%1返回%2。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>会话保持</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安全访问：种子全为0，ECU已经解锁，不发送密钥。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安全访问：发送密钥请求“%1”不含密钥。密钥由解锁算法库根据种子计算并自动发送：请发送请求种子“%2”，并校验响应“%3”。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安全访问：已收到种子，未发送密钥。要由解锁算法库计算并自动发送密钥，请求种子时须校验响应“%1”（响应PDU填“%1”，校验响应选“是”）。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ThreadSendLINListData</name>
    <message>
        <source>%1，发送的帧不做E2E保护。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ThreadUDSBootloader</name>
    <message>
        <source>请求错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>响应超时错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>响应错误[%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取函数错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安全访问响应超时错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安全访问响应错误[%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>波特率切换响应超时错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>波特率切换响应错误[%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>擦除数据...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[%1]请求错误ret=%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>擦除响应错误[%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>擦除成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件解析错误[%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>响应错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送数据：%1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CRC响应错误[%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CRC请求错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未设置解锁文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>找不到解锁文件：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>解锁文件没有计算出密钥</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未设置程序文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>找不到程序文件：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Tinychip_LIN_Loader</name>
    <message>
        <source>开始连接芯片...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置电源输出出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送LIN数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>芯片连接成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>握手出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>握手无应答！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置波特率读取LIN数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置波特率无应答！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置波特率出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>切换波特率读取LIN数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始安全访问...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安全访问读取LIN数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安全访问无应答！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安全访问出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安全访问成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始同步升级信息...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取LIN数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同步升级信息无应答！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件升级信息同步请求出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同步升级信息成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始擦除数据...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>擦除数据获取响应出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据擦除成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>擦除固件无应答！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>擦除固件出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求下载无应答！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求下载出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>升级数据无应答！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送升级数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在升级固件...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>退出升级出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>退出升级成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件校验无应答！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件校验错误！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件校验成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>升级成功! 耗时%1秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>程序起始地址0x%1不是所选芯片型号的0x%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>退出编程模式错误！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动分配NAD出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>节点数%1超过%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始自动分配NAD...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[%1]自动分配NAD出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[%1]自动分配NAD成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App文件错误：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TraceFormats</name>
    <message>
        <source>display list</source>
        <translation>显示列表</translation>
    </message>
    <message>
        <source>raw records</source>
        <translation>原始记录</translation>
    </message>
    <message>
        <source>CAN display list</source>
        <translation>CAN 显示列表</translation>
    </message>
    <message>
        <source>CAN send list</source>
        <translation>CAN 发送列表</translation>
    </message>
    <message>
        <source>LIN display list</source>
        <translation>LIN 显示列表</translation>
    </message>
    <message>
        <source>LIN display list (older layout)</source>
        <translation>LIN 显示列表（旧格式）</translation>
    </message>
    <message>
        <source>LIN list file</source>
        <translation>LIN 列表文件</translation>
    </message>
    <message>
        <source>LIN raw data</source>
        <translation>LIN 原始数据</translation>
    </message>
    <message>
        <source>Melexis LIN list</source>
        <translation>Melexis LIN 列表</translation>
    </message>
    <message>
        <source>ELINS display list</source>
        <translation>ELINS 显示列表</translation>
    </message>
    <message>
        <source>ELINS raw</source>
        <translation>ELINS 原始记录</translation>
    </message>
    <message>
        <source>SENT raw</source>
        <translation>SENT 原始记录</translation>
    </message>
    <message>
        <source>KWP raw</source>
        <translation>KWP 原始记录</translation>
    </message>
    <message>
        <source>MeLiBu raw</source>
        <translation>MeLiBu 原始记录</translation>
    </message>
    <message>
        <source>LUMIBUS raw</source>
        <translation>LUMIBUS 原始记录</translation>
    </message>
    <message>
        <source>NCAN raw</source>
        <translation>NCAN 原始记录</translation>
    </message>
    <message>
        <source>UCAN raw</source>
        <translation>UCAN 原始记录</translation>
    </message>
    <message>
        <source>ZEV records</source>
        <translation>ZEV 记录</translation>
    </message>
    <message>
        <source>CSV layout %1</source>
        <translation>CSV 布局 %1</translation>
    </message>
    <message>
        <source>LUMIBUS display list</source>
        <translation>LUMIBUS 显示列表</translation>
    </message>
    <message>
        <source>%1 (gzip)</source>
        <translation>%1（gzip压缩）</translation>
    </message>
</context>
<context>
    <name>TraceReadNotes</name>
    <message>
        <source>%1 行 CANFD 报文的标志中 EDL 为 0，按经典 CAN 报文读取（python-can 将其标为 CAN FD）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 帧没有数据字节的 CAN FD 报文按长度为 0 的数据帧读取（python-can 将其读作远程帧）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 帧经典 CAN 报文的 DLC 大于 8，按 8 个数据字节读取（python-can 保留其 DLC）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TraceReportText</name>
    <message>
        <source>已读取 %1 帧报文（格式：%2）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未知</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法成为有效报文的行 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>错误/状态行 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有空闲视图通道的报文 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>非报文的行或对象 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未跳过任何报文。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跳过：%1。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>，</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件通道 %1 → %2（%3 帧）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件通道 %1：未显示（%2 帧）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通道映射：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>；</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>与其他工具的差异：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未读取第 %1 行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未读取第 %1 行：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未读取的行：第 %1 行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>、</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>……</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未读取的列（其内容不在读取的报文中）：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>……另有 %n 行未读取</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TraceWriter</name>
    <message>
        <source>报文本身：HTML表格只供阅读，任何视图都不能再次打开它</source>
        <translation>报文本身：HTML表格只供阅读，任何视图都不能再次打开它</translation>
    </message>
</context>
<context>
    <name>UartSettingForm</name>
    <message>
        <source>从机</source>
        <translation>从机</translation>
    </message>
    <message>
        <source>主机</source>
        <translation>主机</translation>
    </message>
    <message>
        <source>禁止</source>
        <translation>禁止</translation>
    </message>
    <message>
        <source>使能</source>
        <translation>使能</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>无</source>
        <translation>无</translation>
    </message>
    <message>
        <source>偶校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>奇校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>低位优先</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高位优先</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>波特率值：</source>
        <translation>波特率值：</translation>
    </message>
    <message>
        <source>主从模式：</source>
        <translation>主从模式：</translation>
    </message>
    <message>
        <source>终端电阻：</source>
        <translation>终端电阻：</translation>
    </message>
    <message>
        <source>VBAT输出：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>总线协议：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止位数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验模式：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同步间隔：</source>
        <translation>同步间隔：</translation>
    </message>
    <message>
        <source>传输位序：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收超时：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>适用于通用的UART-CAN协议</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>适用于艾尔默斯(ELMOS)芯片UART-CAN协议</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>适用于泰矽微(Tinychip)芯片UART-CAN协议</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>协议说明：</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UcanFamilySendPage</name>
    <message>
        <source>手动发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧周期(us)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据(Hex)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧周期(us)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>备注</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>第%1行：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送数据失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表</source>
        <translation>列表</translation>
    </message>
    <message>
        <source>单次发送</source>
        <translation>单次发送</translation>
    </message>
</context>
<context>
    <name>UcanFamilyView</name>
    <message>
        <source>显示原始数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原始数据：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>消息</source>
        <translation>消息</translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>定时保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>定量保存</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UcanFormatter</name>
    <message>
        <source>序号</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>同步间隔</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>长度</source>
        <translation>长度</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>时间标识</source>
        <translation>时间标识</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>事件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>接收</source>
        <translation>接收</translation>
    </message>
</context>
<context>
    <name>UcanListFile</name>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧周期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>注释</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UcanSendRecords</name>
    <message>
        <source>行数据不完整</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送次数必须在1到255之间：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UdsFlowCheck</name>
    <message>
        <source>未设置程序文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>找不到程序文件：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件解析错误[%1]：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>找不到解锁文件：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>找不到数据文件：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UdsFlowFile</name>
    <message>
        <source>未知的步骤类型“%1”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>步骤缺少服务标识“sid”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取流程文件%1：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>流程文件%1格式错误：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件过大（%1 字节，上限 %2 字节）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”：%2</source>
        <translation>“%1”：%2</translation>
    </message>
</context>
<context>
    <name>UdsFlowTable</name>
    <message>
        <source>描述</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>等待执行</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UdsFlowWorker</name>
    <message>
        <source>执行完毕</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂停：%1 ms,点击此处继续</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>延时：%1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂停：100%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>延时：100%</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UdsListFile</name>
    <message>
        <source>文件太大（%1 MB），请求列表文件最大 %2 MB</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UdsListTable</name>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>确定要删除选中行消息？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定要清空列表中的所有数据？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表操作</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>反选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UdsLogPane</name>
    <message>
        <source>保存数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>无法写入文件“%1”：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>实时保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止保存</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UdsStepText</name>
    <message>
        <source>延时：%1 ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂停：%1 ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据文件：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>切换波特率：%1 Bps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>解锁文件：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>程序文件：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>子服务“%1”：%2</source>
        <translation>子服务“%1”：%2</translation>
    </message>
    <message>
        <source>第%1部分“%2”：%3</source>
        <translation>第%1部分“%2”：%3</translation>
    </message>
</context>
<context>
    <name>Update</name>
    <message>
        <source>检查更新</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <source>去下载</source>
        <translation>去下载</translation>
    </message>
    <message>
        <source>不更新</source>
        <translation>不更新</translation>
    </message>
    <message>
        <source>不再提示</source>
        <translation>不再提示</translation>
    </message>
    <message>
        <source>检测到新版本!
软件版本：%1
更新时间：%2
更新说明：%3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UserFlashPrompt</name>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>读出数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据写入成功！
将适配器通过USB充电器供电即可自动启动该功能！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据写入成功！
将适配器通过USB充电器供电即可自动启动该功能！
注意！不能接电脑！接电脑无法进入离线模式！！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据写入成功！
重新上电后可以启用该功能！！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入数据太多，请减小写入数据量！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>擦除用户区数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>擦除用户区数据出错，重新打开设备失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>擦除用户区2数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>擦除用户区3数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>擦除用户区4数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入数据出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据写入失败，写入数据跟读出的数据不一致！,请重新写入！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据写入失败，写入数据跟读出的数据不一致！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据存储区域不为空，数据未写入！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>消息</source>
        <translation>消息</translation>
    </message>
    <message>
        <source>正在写入数据...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WriteBack</name>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件%1不是%2，是否用当前内容替换它？
选择“另存为”可保存为新文件，“不保存”则保留原文件不变。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>另存为...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>替换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不保存</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
