<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AlarmSettings</name>
    <message>
        <source>delay</source>
        <translation>延时</translation>
    </message>
    <message>
        <source>must be a number of seconds, zero or more</source>
        <translation>必须是不小于零的秒数</translation>
    </message>
    <message>
        <source>warning level</source>
        <translation>警告门限</translation>
    </message>
    <message>
        <source>critical level</source>
        <translation>严重门限</translation>
    </message>
    <message>
        <source>hysteresis</source>
        <translation>回差</translation>
    </message>
    <message>
        <source>must not be above the warning level for a low limit</source>
        <translation>对于下限，不能高于警告门限</translation>
    </message>
    <message>
        <source>must not be below the warning level for a high limit</source>
        <translation>对于上限，不能低于警告门限</translation>
    </message>
    <message>
        <source>must be a percentage, zero or more</source>
        <translation>必须是不小于零的百分数</translation>
    </message>
    <message>
        <source>must be less than the level (100 %)</source>
        <translation>必须小于门限本身（100 %）</translation>
    </message>
    <message>
        <source>the file cannot be written</source>
        <translation>无法写入该文件</translation>
    </message>
    <message>
        <source>must be at most a day (86400 seconds)</source>
        <translation>不能超过一天（86400 秒）</translation>
    </message>
    <message>
        <source>must be a number above 1 (a VSWR is never below)</source>
        <translation>必须是大于 1 的数（驻波比从不低于 1）</translation>
    </message>
    <message>
        <source>must be a number of watts above zero</source>
        <translation>必须是大于零的瓦数</translation>
    </message>
    <message>
        <source>must be at most %1 W</source>
        <translation>不能超过 %1 W</translation>
    </message>
    <message>
        <source>too large for the warning level: the alarm would clear only at a VSWR below 1, which never comes</source>
        <translation>相对警告门限过大：报警只会在驻波比低于 1 时解除，而这永远不会发生</translation>
    </message>
    <message>
        <source>Alarm settings %1 cannot be read (%2); the defaults are used.</source>
        <translation>无法读取报警设置 %1（%2）；使用默认值。</translation>
    </message>
    <message>
        <source>Alarm settings %1 are larger than %2 bytes; the defaults are used.</source>
        <translation>报警设置 %1 大于 %2 字节；使用默认值。</translation>
    </message>
    <message>
        <source>Alarm settings %1 are malformed; the defaults are used.</source>
        <translation>报警设置 %1 格式错误；使用默认值。</translation>
    </message>
    <message>
        <source>a value is not a number</source>
        <translation>有一个值不是数字</translation>
    </message>
    <message>
        <source>Alarm settings %1, [%2]: %3; this limit has its defaults.</source>
        <translation>报警设置 %1，[%2]：%3；此限值使用默认值。</translation>
    </message>
    <message>
        <source>Alarm settings %1, [%2]: %3; no licensed band is set.</source>
        <translation>报警设置 %1，[%2]：%3；未设置许可功率范围。</translation>
    </message>
    <message>
        <source>Alarm settings %1, [%2]: at is &quot;%3&quot;, not meter or antenna; the meter&apos;s VSWR is judged.</source>
        <translation>报警设置 %1，[%2]：at 为“%3”，既不是 meter 也不是 antenna；按功率计处的驻波比判断。</translation>
    </message>
    <message>
        <source>Alarm settings %1: %2; no feeder loss is used (0 dB).</source>
        <translation>报警设置 %1：%2；不使用馈线损耗（0 dB）。</translation>
    </message>
</context>
<context>
    <name>AlarmSettingsDlg</name>
    <message>
        <source>Alarms</source>
        <translation>报警</translation>
    </message>
    <message>
        <source>Limit</source>
        <translation>限值</translation>
    </message>
    <message>
        <source>On</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Critical</source>
        <translation>严重</translation>
    </message>
    <message>
        <source>Delay (s)</source>
        <translation>延时（秒）</translation>
    </message>
    <message>
        <source>Hysteresis (%)</source>
        <translation>回差（%）</translation>
    </message>
    <message>
        <source>Sound while a critical alarm is unacknowledged</source>
        <translation>严重报警未确认时发出声音</translation>
    </message>
    <message>
        <source>Run a command on every alarm change</source>
        <translation>每次报警变化时运行命令</translation>
    </message>
    <message>
        <source>a shell command line; empty runs nothing</source>
        <translation>shell 命令行；留空则不运行</translation>
    </message>
    <message>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Licensed forward power (W)</source>
        <translation>许可正向功率 (W)</translation>
    </message>
    <message>
        <source>Band (%, low,high)</source>
        <translation>范围 (%，下限,上限)</translation>
    </message>
    <message>
        <source>Loss of the feeder between the meter and the antenna, 0 to 20 dB: the antenna&apos;s match is shown beside the meter&apos;s</source>
        <translation>功率计与天线之间馈线的损耗，0 到 20 dB：天线处的匹配与功率计处的一并显示</translation>
    </message>
    <message>
        <source>Judge the VSWR at the antenna, through the feeder loss</source>
        <translation>按天线处的驻波比判断（经馈线损耗换算）</translation>
    </message>
    <message>
        <source>Feeder loss (dB)</source>
        <translation>馈线损耗 (dB)</translation>
    </message>
</context>
<context>
    <name>AlarmSettingsForm</name>
    <message>
        <source>warning level</source>
        <translation>警告门限</translation>
    </message>
    <message>
        <source>critical level</source>
        <translation>严重门限</translation>
    </message>
    <message>
        <source>delay</source>
        <translation>延时</translation>
    </message>
    <message>
        <source>hysteresis</source>
        <translation>回差</translation>
    </message>
    <message>
        <source>%1, %2: &quot;%3&quot; is not a number (write it like 1.5)</source>
        <translation>%1，%2：“%3”不是数字（请写成 1.5 这样的形式）</translation>
    </message>
    <message>
        <source>Feeder loss</source>
        <translation>馈线损耗</translation>
    </message>
</context>
<context>
    <name>AlarmText</name>
    <message>
        <source>VSWR high</source>
        <translation>驻波比过高</translation>
    </message>
    <message>
        <source>Forward power high</source>
        <translation>正向功率过高</translation>
    </message>
    <message>
        <source>Forward power low</source>
        <translation>正向功率过低</translation>
    </message>
    <message>
        <source>Reflected power high</source>
        <translation>反射功率过高</translation>
    </message>
    <message>
        <source>Forward power</source>
        <translation>正向功率</translation>
    </message>
    <message>
        <source>Reflected power</source>
        <translation>反射功率</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>critical</source>
        <translation>严重</translation>
    </message>
    <message>
        <source>normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>active, unacknowledged</source>
        <translation>报警中，未确认</translation>
    </message>
    <message>
        <source>active, acknowledged</source>
        <translation>报警中，已确认</translation>
    </message>
    <message>
        <source>cleared, unacknowledged</source>
        <translation>已清除，未确认</translation>
    </message>
    <message>
        <source>Acknowledge</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>%1 — %2 since %3</source>
        <translation>%1 — 自 %3 起%2</translation>
    </message>
    <message>
        <source>%1 — %2 since %3, acknowledged</source>
        <translation>%1 — 自 %3 起%2，已确认</translation>
    </message>
    <message>
        <source>%1 — %2 from %3, cleared at %4</source>
        <translation>%1 — %3 起%2，%4 已解除</translation>
    </message>
</context>
<context>
    <name>AnalysisWindow</name>
    <message>
        <source>Go to time</source>
        <translation>转到时间</translation>
    </message>
    <message>
        <source>Analysis</source>
        <translation>分析</translation>
    </message>
    <message>
        <source>Forward W</source>
        <translation>正向功率 W</translation>
    </message>
    <message>
        <source>Reflected W</source>
        <translation>反射功率 W</translation>
    </message>
    <message>
        <source>Forward dBm</source>
        <translation>正向功率 dBm</translation>
    </message>
    <message>
        <source>Reflected dBm</source>
        <translation>反射功率 dBm</translation>
    </message>
    <message>
        <source>VSWR</source>
        <translation>驻波比</translation>
    </message>
    <message>
        <source>Return loss</source>
        <translation>回波损耗</translation>
    </message>
    <message>
        <source>Match efficiency</source>
        <translation>匹配效率</translation>
    </message>
    <message>
        <source>Analysis - %1</source>
        <translation>分析 - %1</translation>
    </message>
    <message>
        <source>Fit all</source>
        <translation>全部显示</translation>
    </message>
    <message>
        <source>Go to time…</source>
        <translation>转到时间…</translation>
    </message>
    <message>
        <source>Export CSV…</source>
        <translation>导出 CSV…</translation>
    </message>
    <message>
        <source>Save PNG…</source>
        <translation>保存 PNG…</translation>
    </message>
    <message>
        <source>Save SVG…</source>
        <translation>保存 SVG…</translation>
    </message>
    <message>
        <source>PDF report…</source>
        <translation>PDF 报告…</translation>
    </message>
    <message>
        <source>VSWR above</source>
        <translation>驻波比高于</translation>
    </message>
    <message>
        <source>Forward W above</source>
        <translation>正向功率 W 高于</translation>
    </message>
    <message>
        <source>Forward W below</source>
        <translation>正向功率 W 低于</translation>
    </message>
    <message>
        <source>Reflected W above</source>
        <translation>反射功率 W 高于</translation>
    </message>
    <message>
        <source>%1 %2 to %3, %4 (%5 readings)</source>
        <translation>%1 %2 至 %3，%4（%5 个读数）</translation>
    </message>
    <message>
        <source>A-B:</source>
        <translation>A-B：</translation>
    </message>
    <message>
        <source>Visible:</source>
        <translation>可见范围：</translation>
    </message>
    <message>
        <source>Could not write %1.</source>
        <translation>无法写入 %1。</translation>
    </message>
    <message>
        <source>File: %1</source>
        <translation>文件：%1</translation>
    </message>
    <message>
        <source>Sensor: %1</source>
        <translation>传感器：%1</translation>
    </message>
    <message>
        <source>Time range: %1 to %2</source>
        <translation>时间范围：%1 至 %2</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>导出 CSV</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV 文件 (*.csv)</translation>
    </message>
    <message>
        <source>Save PNG</source>
        <translation>保存 PNG</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>PNG 图像 (*.png)</translation>
    </message>
    <message>
        <source>Save SVG</source>
        <translation>保存 SVG</translation>
    </message>
    <message>
        <source>SVG images (*.svg)</source>
        <translation>SVG 图像 (*.svg)</translation>
    </message>
    <message>
        <source>PDF report</source>
        <translation>PDF 报告</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF 文件 (*.pdf)</translation>
    </message>
    <message>
        <source>Distribution of %1 (%2)</source>
        <translation>%1 的分布（%2）</translation>
    </message>
    <message>
        <source>A-B</source>
        <translation>A-B</translation>
    </message>
    <message>
        <source>visible range</source>
        <translation>可见范围</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1，%2</translation>
    </message>
    <message>
        <source>between markers A and B</source>
        <translation>标记 A 与 B 之间</translation>
    </message>
    <message>
        <source>the range in view</source>
        <translation>可见范围</translation>
    </message>
    <message>
        <source>Local time</source>
        <translation>本地时间</translation>
    </message>
    <message>
        <source>Licensed band</source>
        <translation>许可功率范围</translation>
    </message>
    <message>
        <source>Place markers A and B for the figures between them.</source>
        <translation>放置标记 A 和 B 以查看两者之间的数据。</translation>
    </message>
    <message>
        <source>Antenna VSWR</source>
        <translation>天线驻波比</translation>
    </message>
    <message>
        <source>Antenna return loss</source>
        <translation>天线回波损耗</translation>
    </message>
    <message>
        <source>Antenna match efficiency</source>
        <translation>天线匹配效率</translation>
    </message>
</context>
<context>
    <name>AntennaStatus</name>
    <message>
        <source>Antenna (feeder %1 dB)</source>
        <translation>天线（馈线 %1 dB）</translation>
    </message>
    <message>
        <source>%1: the sensor has no reflected channel</source>
        <translation>%1：传感器没有反射通道</translation>
    </message>
    <message>
        <source>%1: no forward power</source>
        <translation>%1：没有正向功率</translation>
    </message>
    <message>
        <source>%1: reflected power below the floor</source>
        <translation>%1：反射功率低于测量下限</translation>
    </message>
    <message>
        <source>%1: more power would return than arrives; is the feeder loss too high?</source>
        <translation>%1：反射功率将大于到达功率；馈线损耗是否设得过高？</translation>
    </message>
    <message>
        <source>%1: VSWR %2, return loss %3 dB, match %4 %</source>
        <translation>%1：驻波比 %2，回波损耗 %3 dB，匹配效率 %4 %</translation>
    </message>
</context>
<context>
    <name>BandFiguresText</name>
    <message>
        <source>No licensed power is set (Settings, Alarms).</source>
        <translation>未设置许可功率（设置，报警）。</translation>
    </message>
    <message>
        <source>Below the band</source>
        <translation>低于范围</translation>
    </message>
    <message>
        <source>Inside the band</source>
        <translation>范围之内</translation>
    </message>
    <message>
        <source>Above the band</source>
        <translation>高于范围</translation>
    </message>
    <message>
        <source>Unknown (gaps, meter lost)</source>
        <translation>未知（间断、仪表丢失）</translation>
    </message>
    <message>
        <source>Excursions</source>
        <translation>越限次数</translation>
    </message>
    <message>
        <source>Longest excursion</source>
        <translation>最长越限</translation>
    </message>
    <message>
        <source>%1 %2 from %3</source>
        <translation>%1 %2，始于 %3</translation>
    </message>
    <message>
        <source>above</source>
        <translation>高于</translation>
    </message>
    <message>
        <source>below</source>
        <translation>低于</translation>
    </message>
</context>
<context>
    <name>CAboutDlg</name>
    <message>
        <source>Version %1</source>
        <translation>版本 %1</translation>
    </message>
    <message>
        <source>About 7300-QX VOVaze</source>
        <translation>关于 7300-QX VOVaze</translation>
    </message>
    <message>
        <source>ZUZ 7300-QX VOVaze</source>
        <translation>ZUZ 7300-QX VOVaze</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Build %1, Qt %2</source>
        <translation>构建版本 %1，Qt %2</translation>
    </message>
    <message>
        <source>Licence: GNU General Public License, version 3 or later</source>
        <translation>许可证：GNU 通用公共许可证第 3 版或更新版本</translation>
    </message>
</context>
<context>
    <name>CDeviceSettingDlg</name>
    <message>
        <source>Device Setting</source>
        <translation>设备设置</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>连接方式</translation>
    </message>
    <message>
        <source>RS232</source>
        <translation>RS232</translation>
    </message>
    <message>
        <source>Ethernet</source>
        <translation>以太网</translation>
    </message>
    <message>
        <source>USB</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Com</source>
        <translation>串口</translation>
    </message>
    <message>
        <source>BaudRate</source>
        <translation>波特率</translation>
    </message>
    <message>
        <source>GPS</source>
        <translation>GPS</translation>
    </message>
    <message>
        <source>Use GPS</source>
        <translation>使用 GPS</translation>
    </message>
    <message>
        <source>Write the port as COM followed by its number, for example COM7.</source>
        <translation>端口请写作 COM 加编号，例如 COM7。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a port name.</source>
        <translation>“%1”不是端口名称。</translation>
    </message>
    <message>
        <source>7300-QX VOVaze</source>
        <translation>7300-QX VOVaze</translation>
    </message>
</context>
<context>
    <name>CLoggingSettingDlg</name>
    <message>
        <source>Logging File Setting</source>
        <translation>记录文件设置</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Logging Frequency</source>
        <translation>记录频率</translation>
    </message>
    <message>
        <source>Logging File Path</source>
        <translation>记录文件路径</translation>
    </message>
    <message>
        <source>Logging</source>
        <translation>记录</translation>
    </message>
    <message>
        <source>times per</source>
        <translation>次，每</translation>
    </message>
    <message>
        <source>Minute</source>
        <translation>分钟</translation>
    </message>
    <message>
        <source>Hour</source>
        <translation>小时</translation>
    </message>
    <message>
        <source>Browse For Folder</source>
        <translation>选择文件夹</translation>
    </message>
    <message>
        <source>Every reading</source>
        <translation>每次读数</translation>
    </message>
    <message>
        <source>Keep every reading the meter sends (two per second)</source>
        <translation>记录仪表发送的每次读数（每秒两次）</translation>
    </message>
    <message>
        <source>Recordings cannot be written to this folder.</source>
        <translation>无法将记录写入此文件夹。</translation>
    </message>
    <message>
        <source>7300-QX VOVaze</source>
        <translation>7300-QX VOVaze</translation>
    </message>
</context>
<context>
    <name>CMainDlg</name>
    <message>
        <source>7300-QX VOVaze</source>
        <translation>7300-QX VOVaze</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>退出(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>设置(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Device</source>
        <translation>设备(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Logging File</source>
        <translation>记录文件(&amp;L)</translation>
    </message>
    <message>
        <source>F&amp;ields</source>
        <translation>字段(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Action</source>
        <translation>操作(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Connect</source>
        <translation>连接(&amp;C)</translation>
    </message>
    <message>
        <source>Di&amp;sconnect</source>
        <translation>断开(&amp;S)</translation>
    </message>
    <message>
        <source>Start &amp;Record</source>
        <translation>开始记录(&amp;R)</translation>
    </message>
    <message>
        <source>S&amp;top Record</source>
        <translation>停止记录(&amp;T)</translation>
    </message>
    <message>
        <source>Replay</source>
        <translation>回放</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>Close File</source>
        <translation>关闭文件</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>C&amp;ontent</source>
        <translation>帮助内容(&amp;O)</translation>
    </message>
    <message>
        <source>A&amp;bout</source>
        <translation>关于(&amp;B)</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>断开连接</translation>
    </message>
    <message>
        <source>First Sample</source>
        <translation>第一个采样点</translation>
    </message>
    <message>
        <source>Start Replay</source>
        <translation>开始回放</translation>
    </message>
    <message>
        <source>Start Record</source>
        <translation>开始记录</translation>
    </message>
    <message>
        <source>Last Sample</source>
        <translation>最后一个采样点</translation>
    </message>
    <message>
        <source>Replay Position</source>
        <translation>回放位置</translation>
    </message>
    <message>
        <source>Show or hide the chart</source>
        <translation>显示或隐藏曲线图</translation>
    </message>
    <message>
        <source>Fwd &amp;&amp; Rfl Power(kw/w/mw/uw)</source>
        <translation>正向和反射功率(kw/w/mw/uw)</translation>
    </message>
    <message>
        <source>Fwd &amp;&amp; Rfl Power(dBm)</source>
        <translation>正向和反射功率(dBm)</translation>
    </message>
    <message>
        <source>Match Eff%</source>
        <translation>匹配效率%</translation>
    </message>
    <message>
        <source>VSWR</source>
        <translation>驻波比</translation>
    </message>
    <message>
        <source>Return Loss</source>
        <translation>回波损耗</translation>
    </message>
    <message>
        <source>Rfl Power(kw/w/mw/uw)</source>
        <translation>反射功率(kw/w/mw/uw)</translation>
    </message>
    <message>
        <source>Rfl Power(dBm)</source>
        <translation>反射功率(dBm)</translation>
    </message>
    <message>
        <source>Auto Scale</source>
        <translation>自动缩放</translation>
    </message>
    <message>
        <source>Draw Drid Line</source>
        <translation>绘制网格线</translation>
    </message>
    <message>
        <source>Fwd Power(kw/w/mw/uw)</source>
        <translation>正向功率(kw/w/mw/uw)</translation>
    </message>
    <message>
        <source>Fwd Power(dBm)</source>
        <translation>正向功率(dBm)</translation>
    </message>
    <message>
        <source>The command failed.</source>
        <translation>命令执行失败。</translation>
    </message>
    <message>
        <source>FAILED</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>Failed to Open File!</source>
        <translation>打开文件失败！</translation>
    </message>
    <message>
        <source>Failed to read data!</source>
        <translation>读取数据失败！</translation>
    </message>
    <message>
        <source>7300-QX VOVaze — %1</source>
        <translation>7300-QX VOVaze — %1</translation>
    </message>
    <message>
        <source>COM%1 cannot be opened: %2</source>
        <translation>无法打开 COM%1：%2</translation>
    </message>
    <message>
        <source>COM%1 (%2) cannot be opened: %3</source>
        <translation>无法打开 COM%1 (%2)：%3</translation>
    </message>
    <message>
        <source>No serial ports were found on this computer.</source>
        <translation>本机未找到任何串口。</translation>
    </message>
    <message>
        <source>The serial ports that exist: %1. Choose one under Settings &gt; Device.</source>
        <translation>本机现有串口：%1。请在“设置 &gt; 设备”中选择其一。</translation>
    </message>
    <message>
        <source>Your user may not use %1. On Linux, add yourself to the &quot;dialout&quot; group (sudo usermod -aG dialout $USER), then log out and in again.</source>
        <translation>当前用户无权使用 %1。在 Linux 上请把自己加入 “dialout” 组（sudo usermod -aG dialout $USER），然后注销并重新登录。</translation>
    </message>
    <message>
        <source>Another program is using %1. Close it and connect again.</source>
        <translation>另一个程序正在使用 %1。请关闭该程序后重新连接。</translation>
    </message>
    <message>
        <source>ZUZ Logs (*.log);;All Files (*)</source>
        <translation>ZUZ 记录文件 (*.log);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Date and time of the reading shown</source>
        <translation>所显示读数的日期和时间</translation>
    </message>
    <message>
        <source>No function for the connected sensor</source>
        <translation>对所连接的传感器无作用</translation>
    </message>
    <message>
        <source>Both rows: switch between dBm and watts</source>
        <translation>两行：在 dBm 和瓦之间切换</translation>
    </message>
    <message>
        <source>Upper row: switch between dBm and watts</source>
        <translation>上行：在 dBm 和瓦之间切换</translation>
    </message>
    <message>
        <source>Lower row: step through rho, VSWR, return loss, dBm and watts</source>
        <translation>下行：依次切换反射系数、驻波比、回波损耗、dBm 和瓦</translation>
    </message>
    <message>
        <source>No function</source>
        <translation>无作用</translation>
    </message>
    <message>
        <source>&amp;Alarms…</source>
        <translation>报警(&amp;A)…</translation>
    </message>
    <message>
        <source>Ac&amp;knowledge Alarms</source>
        <translation>确认报警(&amp;K)</translation>
    </message>
    <message>
        <source>The alarm events cannot be recorded.</source>
        <translation>无法记录报警事件。</translation>
    </message>
    <message>
        <source>The alarm settings cannot be saved.</source>
        <translation>无法保存报警设置。</translation>
    </message>
    <message>
        <source>Analyse…</source>
        <translation>分析…</translation>
    </message>
    <message>
        <source>Some alarm settings were not used.</source>
        <translation>部分报警设置未被使用。</translation>
    </message>
    <message>
        <source>The match at the antenna, through the feeder loss</source>
        <translation>经馈线损耗换算的天线处匹配</translation>
    </message>
</context>
<context>
    <name>DistributionView</name>
    <message>
        <source>No readings</source>
        <translation>没有读数</translation>
    </message>
    <message>
        <source>bars: time at the value; line: time at or above</source>
        <translation>柱：处于该值的时间；线：达到或高于该值的时间</translation>
    </message>
</context>
<context>
    <name>HelpLauncher</name>
    <message>
        <source>The help could not be opened.</source>
        <translation>无法打开帮助。</translation>
    </message>
    <message>
        <source>No viewer for the help file and no web browser could be started. The help is here:
%1
%2</source>
        <translation>无法启动帮助文件查看器，也无法启动网页浏览器。帮助位于：
%1
%2</translation>
    </message>
</context>
<context>
    <name>LicensedBand</name>
    <message>
        <source>at least the sensor&apos;s floor of %1 W</source>
        <translation>不低于传感器下限 %1 W</translation>
    </message>
    <message>
        <source>above 0 W</source>
        <translation>大于 0 W</translation>
    </message>
    <message>
        <source>licensed power %1: must be %2 and at most %3 W</source>
        <translation>许可功率 %1：必须%2，且不超过 %3 W</translation>
    </message>
    <message>
        <source>band %1: %2; the low edge must lie from %3 % to 100 %, the high edge from 100 % to %4 %, the low below the high</source>
        <translation>范围 %1：%2；下限须在 %3 % 至 100 % 之间，上限须在 100 % 至 %4 % 之间，且下限低于上限</translation>
    </message>
    <message>
        <source>%1 W</source>
        <translation>%1 W</translation>
    </message>
    <message>
        <source>%1 % to %2 %</source>
        <translation>%1 % 至 %2 %</translation>
    </message>
    <message>
        <source>not a number</source>
        <translation>不是数字</translation>
    </message>
    <message>
        <source>the low edge is not below the high edge</source>
        <translation>下限不低于上限</translation>
    </message>
    <message>
        <source>an edge out of range</source>
        <translation>界限超出范围</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a number</source>
        <translation>“%1”不是数字</translation>
    </message>
    <message>
        <source>expected two numbers in percent, LOW,HIGH</source>
        <translation>应为两个百分数：下限,上限</translation>
    </message>
    <message>
        <source>%1 W, %2 % to %3 % (%4 W to %5 W)</source>
        <translation>%1 W，%2 % 至 %3 %（%4 W 至 %5 W）</translation>
    </message>
</context>
<context>
    <name>LoadingDialog</name>
    <message>
        <source>Loading %1</source>
        <translation>正在载入 %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>LogFolderCheck</name>
    <message>
        <source>No folder is given.</source>
        <translation>未指定文件夹。</translation>
    </message>
    <message>
        <source>%1 is a file, not a folder.</source>
        <translation>%1 是文件，不是文件夹。</translation>
    </message>
    <message>
        <source>You may not write in %1.</source>
        <translation>您无权写入 %1。</translation>
    </message>
    <message>
        <source>%1 cannot be created: %2 is a file, not a folder.</source>
        <translation>无法创建 %1：%2 是文件，不是文件夹。</translation>
    </message>
    <message>
        <source>%1 cannot be created: you may not write in %2.</source>
        <translation>无法创建 %1：您无权写入 %2。</translation>
    </message>
</context>
<context>
    <name>RangeTable</name>
    <message>
        <source>Quantity</source>
        <translation>物理量</translation>
    </message>
    <message>
        <source>Minimum</source>
        <translation>最小值</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>最大值</translation>
    </message>
    <message>
        <source>Mean</source>
        <translation>平均值</translation>
    </message>
    <message>
        <source>Std dev</source>
        <translation>标准差</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>%1, by count</source>
        <translation>%1（按读数个数）</translation>
    </message>
    <message>
        <source>Gaps: %1</source>
        <translation>中断：%1</translation>
    </message>
    <message>
        <source>Percentiles weighted by the time each reading stood (nearest rank), gaps left out</source>
        <translation>百分位数按每个读数持续的时间加权（最近秩法），不计中断</translation>
    </message>
    <message>
        <source>; from the recording&apos;s summary, within 0.4 % of the value</source>
        <translation>；取自记录的摘要，误差在数值的 0.4 % 以内</translation>
    </message>
</context>
<context>
    <name>RecordingSpan</name>
    <message>
        <source>%1 readings</source>
        <translation>%1 个读数</translation>
    </message>
    <message>
        <source>%1 to %2 · %3 · %4</source>
        <translation>%1 至 %2 · %3 · %4</translation>
    </message>
    <message>
        <source>reading %1 of %2</source>
        <translation>第 %1 个读数，共 %2 个</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 分 %2 秒</translation>
    </message>
    <message>
        <source>%1 h %2 min %3 s</source>
        <translation>%1 小时 %2 分 %3 秒</translation>
    </message>
</context>
<context>
    <name>ReplaySpeed</name>
    <message>
        <source>one reading every %1 s</source>
        <translation>每 %1 秒一个读数</translation>
    </message>
    <message>
        <source>one reading a second</source>
        <translation>每秒一个读数</translation>
    </message>
    <message>
        <source>%1 readings a second</source>
        <translation>每秒 %1 个读数</translation>
    </message>
    <message>
        <source>Replay speed %1 of 5: %2</source>
        <translation>回放速度 %1/5：%2</translation>
    </message>
</context>
</TS>
