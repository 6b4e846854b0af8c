<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>BoardColumns</name>
    <message>
        <source>扣分</source>
        <translation>Deductions</translation>
    </message>
</context>
<context>
    <name>BoardKeys</name>
    <message>
        <source>等候画面</source>
        <translation>Waiting screen</translation>
    </message>
    <message>
        <source>计时：设定时长</source>
        <translation>Clock: set duration</translation>
    </message>
    <message>
        <source>计时：开始</source>
        <translation>Clock: start</translation>
    </message>
    <message>
        <source>计时：暂停</source>
        <translation>Clock: pause</translation>
    </message>
    <message>
        <source>计时：继续</source>
        <translation>Clock: resume</translation>
    </message>
    <message>
        <source>计时：复位</source>
        <translation>Clock: reset</translation>
    </message>
    <message>
        <source>时长（分:秒）</source>
        <translation>Duration (m:ss)</translation>
    </message>
    <message>
        <source>显示文字</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>比赛将于 19:30 开始</source>
        <translation>The contest starts at 19:30</translation>
    </message>
    <message>
        <source>倒计时到（时:分，可不填）</source>
        <translation>Count down to (hh:mm, optional)</translation>
    </message>
    <message>
        <source>清除等候画面</source>
        <translation>Clear waiting screen</translation>
    </message>
    <message>
        <source>请填写等候画面显示的文字</source>
        <translation>Type the message the waiting screen shows</translation>
    </message>
    <message>
        <source>这个时间今天已经过了</source>
        <translation>That time has already passed today</translation>
    </message>
    <message>
        <source>记分板快捷键</source>
        <translation>Board keys</translation>
    </message>
</context>
<context>
    <name>Clock</name>
    <message>
        <source>时长须写作分:秒（如 5:00）或秒数（如 300）</source>
        <translation>Write a duration as m:ss (e.g. 5:00) or seconds (e.g. 300)</translation>
    </message>
    <message>
        <source>时长不能为负</source>
        <translation>A duration cannot be negative</translation>
    </message>
    <message>
        <source>时长不能为零</source>
        <translation>A duration cannot be zero</translation>
    </message>
    <message>
        <source>时长最长为 99:59</source>
        <translation>A duration is at most 99:59</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>会场比赛的全屏记分板,由终端通过 UDP 输入。</source>
        <translation>The full-screen scoring board of a hall&apos;s contest, fed by terminals over UDP.</translation>
    </message>
    <message>
        <source>显示本帮助并退出。</source>
        <translation>Show this help and exit.</translation>
    </message>
    <message>
        <source>显示版本并退出。</source>
        <translation>Show the version and exit.</translation>
    </message>
    <message>
        <source>使用此配置文件代替程序旁的配置文件;其文件夹必须存在。一个文件同时只能有一个记分板。</source>
        <translation>Use this settings file instead of the one beside the program; its folder must exist. One board at a time per file.</translation>
    </message>
    <message>
        <source>路径</source>
        <translation>path</translation>
    </message>
    <message>
        <source>在此屏幕上显示记分板:屏幕的编号(从 1 起)或名称。不指定时:上次使用的屏幕,否则为副屏幕。</source>
        <translation>Show the board on this screen: its number (from 1) or its name. Without it: the screen used last time, else a secondary one.</translation>
    </message>
    <message>
        <source>编号|名称</source>
        <translation>n|name</translation>
    </message>
    <message>
        <source>将每一轮的成绩写入此文件(%1)后退出,不打开窗口。记分板可同时在同一文件上运行。</source>
        <translation>Write the results of every round to this file (%1) and exit, without opening a window. A board may run on the same file meanwhile.</translation>
    </message>
    <message>
        <source>将比赛记录中的每项更改写入此文件(%1)后退出。</source>
        <translation>Write every change in the contest record to this file (%1) and exit.</translation>
    </message>
    <message>
        <source>将每一轮的评委报告(每位评委的分数与评委组的对比)写入此文件(%1)后退出。</source>
        <translation>Write the judges&apos; report of every round (each judge&apos;s marks against the panel&apos;s) to this file (%1) and exit.</translation>
    </message>
    <message>
        <source>将每一轮的评分表明细(每位评委按细则的分数)写入此文件(%1)后退出。</source>
        <translation>Write the scoring sheets&apos; breakdown of every round (each judge&apos;s mark by criterion) to this file (%1) and exit.</translation>
    </message>
    <message>
        <source>将选手名单(%1:姓名和单位)导入配置文件后退出,不打开窗口。记分板在该文件上运行时不可导入。</source>
        <translation>Import a list of contestants (%1: name and unit) into the settings file and exit, without opening a window. Not while a board runs on the file.</translation>
    </message>
    <message>
        <source>将比赛(配置文件、比赛记录、终端链接)复制到此文件夹中的一个新文件夹后退出,不打开窗口。记分板可同时在该文件上运行。</source>
        <translation>Write a copy of the contest (settings file, contest record, terminals&apos; links) into a new folder inside this one and exit, without opening a window. A board may run on the file meanwhile.</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>folder</translation>
    </message>
    <message>
        <source>在此 TCP 端口(代替 23532)上提供网页终端(主持人控制台、评委打分页、观众页面)。</source>
        <translation>Serve the browser terminals (host console, judge pads, audience page) on this TCP port instead of 23532.</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>port</translation>
    </message>
    <message>
        <source>请运行 &apos;scoreboard --help&apos; 查看用法。</source>
        <translation>Try &apos;scoreboard --help&apos;.</translation>
    </message>
    <message>
        <source>未知选项 &apos;%1&apos;。</source>
        <translation>Unknown option &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 后缺少值。</source>
        <translation>Missing value after &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>多余的参数 &apos;%1&apos;。</source>
        <translation>Unexpected argument &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>--%1 指定了不止一次。</source>
        <translation>--%1 is given more than once.</translation>
    </message>
    <message>
        <source>选项:</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>--settings 需要一个文件的路径。</source>
        <translation>--settings needs the path of a file.</translation>
    </message>
    <message>
        <source>配置文件所在的文件夹不存在: %1</source>
        <translation>The folder of the settings file does not exist: %1</translation>
    </message>
    <message>
        <source>--%1 写入 %2 文件。</source>
        <translation>--%1 writes a %2 file.</translation>
    </message>
    <message>
        <source>--import 读取 %1 文件。</source>
        <translation>--import reads a %1 file.</translation>
    </message>
    <message>
        <source>--%1 只能与 --settings 一起使用。</source>
        <translation>--%1 goes only with --settings.</translation>
    </message>
    <message>
        <source>--backup 需要一个已存在的文件夹。</source>
        <translation>--backup needs a folder that exists.</translation>
    </message>
    <message>
        <source>--screen 需要一个编号或名称。</source>
        <translation>--screen needs a number or a name.</translation>
    </message>
    <message>
        <source>--web-port 需要 1 到 65535 之间的端口号。</source>
        <translation>--web-port needs a port number from 1 to 65535.</translation>
    </message>
    <message>
        <source>用法: scoreboard [选项]</source>
        <translation>Usage: scoreboard [options]</translation>
    </message>
    <message>
        <source>按配置文件的选择,在本机的扬声器上播放计时警告提示音和归零铃声后退出:赛前检查赛场的声音。</source>
        <translation>Play the clock&apos;s warning tone and its bell at zero, as the settings file chooses them, on this computer&apos;s speakers and exit: a check of the hall&apos;s sound before the contest.</translation>
    </message>
    <message>
        <source>没有一种导出写入 %1 这样的文件</source>
        <translation>no export writes a file like %1</translation>
    </message>
    <message>
        <source>读取配置文件和比赛记录</source>
        <translation>reading the settings file and the contest record</translation>
    </message>
    <message>
        <source>写入成绩</source>
        <translation>writing the results</translation>
    </message>
    <message>
        <source>写入历史记录</source>
        <translation>writing the history</translation>
    </message>
    <message>
        <source>写入评委报告</source>
        <translation>writing the judges&apos; report</translation>
    </message>
    <message>
        <source>写入评分表明细</source>
        <translation>writing the scoring sheets&apos; breakdown</translation>
    </message>
    <message>
        <source>临时文件夹 %1 中的配置文件副本无法写入：%2</source>
        <translation>the copy of the settings file in the temporary folder %1 could not be written: %2</translation>
    </message>
    <message>
        <source>读回的内容与写入的不同</source>
        <translation>it reads back otherwise</translation>
    </message>
    <message>
        <source>比赛记录中较新的更改无法存入副本</source>
        <translation>the record&apos;s newer changes could not be saved into it</translation>
    </message>
    <message>
        <source>比赛的配置文件</source>
        <translation>the contest&apos;s settings file</translation>
    </message>
    <message>
        <source>比赛记录的一个文件</source>
        <translation>a file of the contest record</translation>
    </message>
    <message>
        <source>终端的链接</source>
        <translation>the terminals&apos; links</translation>
    </message>
    <message>
        <source>比赛的锁</source>
        <translation>the contest&apos;s lock</translation>
    </message>
    <message>
        <source>%1 是%2(%3)：导出从不覆盖比赛</source>
        <translation>%1 is %2 (%3): an export never writes over the contest</translation>
    </message>
    <message>
        <source>%1 和 %2 是同一个文件：每项导出需要各自的文件</source>
        <translation>%1 and %2 are one file: each export needs a file of its own</translation>
    </message>
    <message>
        <source>%1 受写保护：不会被替换</source>
        <translation>%1 is write-protected: it is not replaced</translation>
    </message>
    <message>
        <source>无法读取比赛</source>
        <translation>the contest could not be read</translation>
    </message>
    <message>
        <source>声音检查失败：%1</source>
        <translation>the sound check failed: %1</translation>
    </message>
    <message>
        <source>备份失败：%1</source>
        <translation>the backup failed: %1</translation>
    </message>
    <message>
        <source>导出未在 %1 秒内完成(当时正在%2)：已停止</source>
        <translation>the export did not finish in %1 s, while %2: stopped</translation>
    </message>
    <message>
        <source>没有这个文件夹：%1</source>
        <translation>no such folder: %1</translation>
    </message>
    <message>
        <source>无法在 %1 中新建文件夹</source>
        <translation>cannot make a folder in %1</translation>
    </message>
    <message>
        <source>无法复制比赛记录：%1</source>
        <translation>the contest record could not be copied: %1</translation>
    </message>
    <message>
        <source>无法复制配置文件：%1</source>
        <translation>the settings file could not be copied: %1</translation>
    </message>
    <message>
        <source>无法读取终端的链接：%1</source>
        <translation>the terminals&apos; links could not be read: %1</translation>
    </message>
    <message>
        <source>无法复制终端的链接：%1</source>
        <translation>the terminals&apos; links could not be copied: %1</translation>
    </message>
    <message>
        <source>还没有可备份的内容：%1 不存在</source>
        <translation>nothing to back up yet: %1 does not exist</translation>
    </message>
    <message>
        <source>副本 %1 可能经不起断电：%2</source>
        <translation>the copy %1 may not survive a power cut: %2</translation>
    </message>
    <message>
        <source>无法完成副本：%1</source>
        <translation>the copy could not be finished: %1</translation>
    </message>
    <message>
        <source>无法写入配置文件 %1</source>
        <translation>the settings file %1 could not be written</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>Exports</name>
    <message>
        <source>未计算</source>
        <translation>not computed</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>时间(UTC)</source>
        <translation>Time (UTC)</translation>
    </message>
    <message>
        <source>轮次</source>
        <translation>Round</translation>
    </message>
    <message>
        <source>来源</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>类别</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>选手</source>
        <translation>Contestant</translation>
    </message>
    <message>
        <source>评委</source>
        <translation>Judge</translation>
    </message>
    <message>
        <source>命令</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undone</translation>
    </message>
    <message>
        <source>影响</source>
        <translation>Effect</translation>
    </message>
    <message>
        <source>（去掉最高分）</source>
        <translation> (dropped highest)</translation>
    </message>
    <message>
        <source>（去掉最低分）</source>
        <translation> (dropped lowest)</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>观众支持</source>
        <translation>Audience</translation>
    </message>
    <message>
        <source>扣分</source>
        <translation>Deductions</translation>
    </message>
    <message>
        <source>得分</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>名次</source>
        <translation>Rank</translation>
    </message>
    <message>
        <source>名次依据</source>
        <translation>Rank basis</translation>
    </message>
    <message>
        <source>另有 %1 条未列出</source>
        <translation>%1 more not listed</translation>
    </message>
    <message>
        <source>评委序号</source>
        <translation>Judge No.</translation>
    </message>
    <message>
        <source>评分数</source>
        <translation>Marks</translation>
    </message>
    <message>
        <source>平均偏差</source>
        <translation>Mean deviation</translation>
    </message>
    <message>
        <source>均方根偏差</source>
        <translation>RMS deviation</translation>
    </message>
    <message>
        <source>排名相关</source>
        <translation>Rank correlation</translation>
    </message>
    <message>
        <source>异常分数</source>
        <translation>Outlying marks</translation>
    </message>
    <message>
        <source>%1&#x3000;评委报告</source>
        <translation>%1 – judges&apos; report</translation>
    </message>
    <message>
        <source>成绩</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>第 %1 轮</source>
        <translation>Round %1</translation>
    </message>
    <message>
        <source>参考分：选手所得全部分数（含去掉的分数）的中位数，少于 3 个分数的选手不计。偏差 = 分数 − 参考分。平均偏差、均方根偏差按该评委的偏差计算；排名相关为该评委的分数与选手得分的 Spearman 等级相关（至少 3 名已计算得分的选手）。离散度 s = 1.4826 × 偏差绝对值的中位数 = %1；|偏差| ≥ max(3s, 最高分值 %2 的 5%) = %3 的分数列为异常。</source>
        <translation>Reference: the median of all a contestant&apos;s marks (dropped ones included); contestants with fewer than 3 marks are left out. Deviation = mark − reference. Mean and RMS deviation are of the judge&apos;s deviations; rank correlation is Spearman&apos;s between the judge&apos;s marks and the contestants&apos; scores (at least 3 contestants with computed scores). Spread s = 1.4826 × median absolute deviation = %1; marks with |deviation| ≥ max(3s, 5% of the highest mark %2) = %3 are outlying.</translation>
    </message>
    <message>
        <source>本轮没有评委。</source>
        <translation>No judges in this round.</translation>
    </message>
    <message>
        <source>无</source>
        <translation>none</translation>
    </message>
    <message>
        <source>分数</source>
        <translation>Mark</translation>
    </message>
    <message>
        <source>参考分</source>
        <translation>Reference</translation>
    </message>
    <message>
        <source>偏差</source>
        <translation>Deviation</translation>
    </message>
    <message>
        <source>无法生成 PDF</source>
        <translation>the PDF cannot be made</translation>
    </message>
    <message>
        <source>第 %1 页，共 %2 页</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>进行中 (in progress)</source>
        <translation>in progress</translation>
    </message>
    <message>
        <source>第 %1 轮&#x3000;&#x3000;%2</source>
        <translation>Round %1    %2</translation>
    </message>
    <message>
        <source>评委：</source>
        <translation>Judges: </translation>
    </message>
    <message>
        <source>红色划去的分数不计：↑ 去掉的最高分&#x3000;↓ 去掉的最低分</source>
        <translation>Marks struck out in red do not count: ↑ dropped highest  ↓ dropped lowest</translation>
    </message>
    <message>
        <source>评委总分</source>
        <translation>Judge&apos;s total</translation>
    </message>
    <message>
        <source>第 %1 轮&#x3000;评分明细</source>
        <translation>Round %1 – scoring details</translation>
    </message>
    <message>
        <source>没有成绩</source>
        <translation>No results</translation>
    </message>
    <message>
        <source>…（已截断，全文见 CSV）</source>
        <translation>… (cut: the CSV has it whole)</translation>
    </message>
    <message>
        <source>第%1轮</source>
        <translation>Round %1</translation>
    </message>
    <message>
        <source>去掉最高分</source>
        <translation>dropped highest</translation>
    </message>
    <message>
        <source>去掉最低分</source>
        <translation>dropped lowest</translation>
    </message>
    <message>
        <source>评分明细</source>
        <translation>Scoring details</translation>
    </message>
    <message>
        <source>历史记录</source>
        <translation>History</translation>
    </message>
    <message>
        <source>评分项</source>
        <translation>Criterion</translation>
    </message>
    <message>
        <source>评委%1</source>
        <translation>Judge %1</translation>
    </message>
    <message>
        <source>用时</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>无法读取写好的工作簿</source>
        <translation>cannot read the workbook written</translation>
    </message>
    <message>
        <source>无法写入工作簿</source>
        <translation>cannot write the workbook</translation>
    </message>
    <message>
        <source>第 %1 张工作表的数字不在 libxlsxwriter 放置的位置</source>
        <translation>the numbers of sheet %1 are not where libxlsxwriter puts them</translation>
    </message>
    <message>
        <source>工作簿缺少一张工作表</source>
        <translation>the workbook lacks a sheet</translation>
    </message>
    <message>
        <source>libxlsxwriter 无法添加工作表 %1</source>
        <translation>libxlsxwriter could not add the sheet %1</translation>
    </message>
    <message>
        <source>libxlsxwriter 无法添加格式</source>
        <translation>libxlsxwriter could not add a format</translation>
    </message>
    <message>
        <source>%1：%2 个工作簿无法保存的字符显示为 �</source>
        <translation>%1: %2 characters XML cannot hold shown as U+FFFD</translation>
    </message>
    <message>
        <source>%1：%2 个字符，工作簿一格最多 %3 个，已截断，全文见 CSV</source>
        <translation>%1: %2 characters, cut to a workbook cell&apos;s %3; the CSV has it whole</translation>
    </message>
</context>
<context>
    <name>PageRoutes</name>
    <message>
        <source>主持人</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>主持人控制台 · 仅限本人</source>
        <translation>Host console · for the host only</translation>
    </message>
    <message>
        <source>评委%1</source>
        <translation>Judge %1</translation>
    </message>
    <message>
        <source>评委打分 · 第 %1 列 · 仅限本人</source>
        <translation>Judge&apos;s pad · column %1 · for this judge only</translation>
    </message>
    <message>
        <source>观众</source>
        <translation>Audience</translation>
    </message>
    <message>
        <source>观众支持 · 可以公开</source>
        <translation>Audience support · may be public</translation>
    </message>
    <message>
        <source>排名 (大屏)</source>
        <translation>Standings (big screen)</translation>
    </message>
    <message>
        <source>大堂或第二屏幕 · 只读 · 与观众端同时显示排名</source>
        <translation>Lobby or second screen · read-only · shows the standings when the audience pages do</translation>
    </message>
    <message>
        <source>计分板 (大屏)</source>
        <translation>Board (big screen)</translation>
    </message>
    <message>
        <source>大屏或直播画面 · 只读 · 可以公开</source>
        <translation>Big screen or stream · read-only · may be public</translation>
    </message>
    <message>
        <source>直播叠加 · 整块计分板 (透明背景)</source>
        <translation>Stream overlay · whole board (transparent)</translation>
    </message>
    <message>
        <source>直播字幕条 (透明背景)</source>
        <translation>Stream lower third (transparent)</translation>
    </message>
</context>
<context>
    <name>ScoreboardApp</name>
    <message>
        <source>终端链接无法保存,重启后将更换 (the terminal links cannot be saved: they change at the next start): </source>
        <translation>The terminal links cannot be saved: they change at the next start: </translation>
    </message>
    <message>
        <source>新链接无法保存,重启后将再次更换 (the new link cannot be saved: </source>
        <translation>The new link cannot be saved, and changes again at the next start (</translation>
    </message>
    <message>
        <source>UDP端口 %1 被占用,终端无法连接 (UDP port %1 is in use: terminals are not heard)</source>
        <translation>UDP port %1 is in use: terminals are not heard</translation>
    </message>
    <message>
        <source>网页终端端口 %1 被占用,手机终端无法连接 (TCP port %1 is in use: browser terminals cannot connect)</source>
        <translation>TCP port %1 is in use: browser terminals cannot connect</translation>
    </message>
    <message>
        <source>已从比赛记录恢复 %1 项更改 (%1 changes restored from the contest record after a crash)</source>
        <translation>%1 changes restored from the contest record after a crash</translation>
    </message>
    <message>
        <source>配置文件在记分板关闭时被替换或编辑,比赛记录中的 %1 项更改未写入 (the settings file was replaced or edited while the board was off: %1 recorded changes were not applied to it)</source>
        <translation>The settings file was replaced or edited while the board was off: %1 recorded changes were not applied to it</translation>
    </message>
    <message>
        <source>未连接会场网络,仅本机终端可用 (no hall network: only terminals on this computer)</source>
        <translation>No hall network: only terminals on this computer</translation>
    </message>
</context>
<context>
    <name>SettingRows</name>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>同一设备两次观众支持至少间隔</source>
        <translation>Audience votes from one device at least</translation>
    </message>
    <message>
        <source>不限</source>
        <translation>No limit</translation>
    </message>
    <message>
        <source>在记分板角落显示观众二维码</source>
        <translation>Show the audience&apos;s QR code in a corner of the board</translation>
    </message>
    <message>
        <source>第一依据</source>
        <translation>First rule</translation>
    </message>
    <message>
        <source>第二依据</source>
        <translation>Second rule</translation>
    </message>
    <message>
        <source>第三依据</source>
        <translation>Third rule</translation>
    </message>
    <message>
        <source>界面语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>不显示</source>
        <translation>Not shown</translation>
    </message>
    <message>
        <source>每次计算得分后</source>
        <translation>After each computation</translation>
    </message>
    <message>
        <source>仅在本轮结束时</source>
        <translation>At the end of the round</translation>
    </message>
    <message>
        <source>主持人指定</source>
        <translation>Chosen by the host</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>最高分值</source>
        <translation>Highest mark</translation>
    </message>
    <message>
        <source>参赛队伍数量</source>
        <translation>Contestants</translation>
    </message>
    <message>
        <source>评委数量</source>
        <translation>Judges</translation>
    </message>
    <message>
        <source>观众支持评分权重</source>
        <translation>Audience support weight</translation>
    </message>
    <message>
        <source>显示得分</source>
        <translation>Show score</translation>
    </message>
    <message>
        <source>显示排名</source>
        <translation>Show rank</translation>
    </message>
    <message>
        <source>去掉一个最高分</source>
        <translation>Drop the highest mark</translation>
    </message>
    <message>
        <source>去掉一个最低分</source>
        <translation>Drop the lowest mark</translation>
    </message>
    <message>
        <source>是否显示观众支持</source>
        <translation>Show audience support</translation>
    </message>
    <message>
        <source>是否观众支持计入评分</source>
        <translation>Audience support counts in the score</translation>
    </message>
    <message>
        <source>是否显示参赛单位</source>
        <translation>Show contestants&apos; units</translation>
    </message>
    <message>
        <source>是否显示平均分</source>
        <translation>Show the average mark</translation>
    </message>
    <message>
        <source>观众端显示排名</source>
        <translation>Standings on audience pages</translation>
    </message>
    <message>
        <source>直播字幕条揭晓得分显示</source>
        <translation>Overlay shows a revealed score for</translation>
    </message>
    <message>
        <source>不揭晓</source>
        <translation>No reveal</translation>
    </message>
    <message>
        <source>去分方式</source>
        <translation>Marks dropped</translation>
    </message>
    <message>
        <source>最高最低各去个数</source>
        <translation>Dropped at each end</translation>
    </message>
    <message>
        <source>去分前得分</source>
        <translation>Score before drops</translation>
    </message>
    <message>
        <source>最高单项分</source>
        <translation>Highest single mark</translation>
    </message>
    <message>
        <source>观众支持</source>
        <translation>Audience support</translation>
    </message>
    <message>
        <source>中位分</source>
        <translation>Median mark</translation>
    </message>
    <message>
        <source>评分细则第1项</source>
        <translation>Sheet criterion 1</translation>
    </message>
    <message>
        <source>评分细则第2项</source>
        <translation>Sheet criterion 2</translation>
    </message>
    <message>
        <source>评分细则第3项</source>
        <translation>Sheet criterion 3</translation>
    </message>
    <message>
        <source>评分细则第4项</source>
        <translation>Sheet criterion 4</translation>
    </message>
    <message>
        <source>评分细则第5项</source>
        <translation>Sheet criterion 5</translation>
    </message>
    <message>
        <source>评分细则第6项</source>
        <translation>Sheet criterion 6</translation>
    </message>
    <message>
        <source>评分细则第7项</source>
        <translation>Sheet criterion 7</translation>
    </message>
    <message>
        <source>评分细则第8项</source>
        <translation>Sheet criterion 8</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source> 秒</source>
        <translation> s</translation>
    </message>
    <message>
        <source>继续计为超时</source>
        <translation>Count on as overtime</translation>
    </message>
    <message>
        <source>停在零</source>
        <translation>Stop at zero</translation>
    </message>
    <message>
        <source>短音</source>
        <translation>Short tone</translation>
    </message>
    <message>
        <source>双短音</source>
        <translation>Two short tones</translation>
    </message>
    <message>
        <source>高音</source>
        <translation>High tone</translation>
    </message>
    <message>
        <source>铃声</source>
        <translation>Bell</translation>
    </message>
    <message>
        <source>双响铃</source>
        <translation>Double bell</translation>
    </message>
    <message>
        <source>蜂鸣</source>
        <translation>Buzzer</translation>
    </message>
    <message>
        <source>每位选手计时</source>
        <translation>Time per contestant</translation>
    </message>
    <message>
        <source>剩余多少时提醒</source>
        <translation>Warn when left</translation>
    </message>
    <message>
        <source>计时到零时</source>
        <translation>At zero</translation>
    </message>
    <message>
        <source>超时扣分（百分之一分）</source>
        <translation>Overtime deduction (0.01 pt)</translation>
    </message>
    <message>
        <source>不扣分</source>
        <translation>None</translation>
    </message>
    <message>
        <source>每超时（不足也算）</source>
        <translation>For every (started)</translation>
    </message>
    <message>
        <source>在观众页显示计时器</source>
        <translation>Show the clock on the audience page</translation>
    </message>
    <message>
        <source>计时警告提示音</source>
        <translation>Clock warning tone</translation>
    </message>
    <message>
        <source>计时归零铃声</source>
        <translation>Clock bell at zero</translation>
    </message>
    <message>
        <source>在记分板上显示扣分列</source>
        <translation>Show a deductions column on the board</translation>
    </message>
</context>
<context>
    <name>SettingsLock</name>
    <message>
        <source>另一个记分板（进程 %2）正在使用配置文件 %1</source>
        <translation>%1 is in use by another board (process %2)</translation>
    </message>
    <message>
        <source>另一个记分板正在使用配置文件 %1</source>
        <translation>%1 is in use by another board</translation>
    </message>
    <message>
        <source>无法锁定配置文件 %1（%2：%3）</source>
        <translation>%1 cannot be locked (%2: %3)</translation>
    </message>
</context>
<context>
    <name>WaitingScreen</name>
    <message>
        <source>时间请写成 时:分，例如 19:30（0:00 到 23:59）</source>
        <translation>Write the time as hh:mm, e.g. 19:30 (0:00 to 23:59)</translation>
    </message>
</context>
<context>
    <name>sb::AlignmentWindow</name>
    <message>
        <source>对齐方式</source>
        <translation>Alignment</translation>
    </message>
    <message>
        <source>左对齐</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>居中对齐</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>右对齐</source>
        <translation>Right</translation>
    </message>
</context>
<context>
    <name>sb::AudienceQrBadge</name>
    <message>
        <source>扫码支持选手</source>
        <translation>Scan to support a contestant</translation>
    </message>
</context>
<context>
    <name>sb::CompetitionSettingsWindow</name>
    <message>
        <source>答题初始化</source>
        <translation>Clear all marks</translation>
    </message>
    <message>
        <source>评分细则…</source>
        <translation>Scoring sheet…</translation>
    </message>
</context>
<context>
    <name>sb::ContestantList</name>
    <message>
        <source>表头没有姓名列：姓名列的表头写作“姓名”、“选手姓名”、“name”等 (the header row has no name column)</source>
        <translation>The header row has no name column: head it &quot;Name&quot;, &quot;姓名&quot; or the like</translation>
    </message>
    <message>
        <source>第 %1 行的%2%3</source>
        <translation>Row %1: the %2 %3</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>name</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>unit</translation>
    </message>
    <message>
        <source>名单里没有选手 (the list has no contestants)</source>
        <translation>The list has no contestants</translation>
    </message>
    <message>
        <source>OpenDocument 表格，第一个工作表“%1”</source>
        <translation>OpenDocument spreadsheet, first sheet &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Excel 工作簿，第一个工作表“%1”</source>
        <translation>Excel workbook, first sheet &quot;%1&quot;</translation>
    </message>
    <message>
        <source>文件不是 UTF-8 或 GBK/GB18030 文本 (the file is not UTF-8 or GBK/GB18030 text)</source>
        <translation>The file is not UTF-8 or GBK/GB18030 text</translation>
    </message>
    <message>
        <source>第 %1 列</source>
        <translation>column %1</translation>
    </message>
    <message>
        <source>“%1”</source>
        <translation> &quot;%1&quot;</translation>
    </message>
    <message>
        <source>姓名：%1</source>
        <translation>Name: %1</translation>
    </message>
    <message>
        <source>；单位：%1</source>
        <translation>; unit: %1</translation>
    </message>
    <message>
        <source>无，单位不变</source>
        <translation>none, units stay</translation>
    </message>
    <message>
        <source>；%1是序号，不导入</source>
        <translation>; %1 is the number, not imported</translation>
    </message>
    <message>
        <source>无法读取 %1 (cannot read it): %2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>%1 太大，不像选手名单 (too large for a list of contestants: %2 bytes, at most %3)</source>
        <translation>%1 is too large for a list of contestants: %2 bytes, at most %3</translation>
    </message>
    <message>
        <source>%1 号</source>
        <translation>No. %1</translation>
    </message>
    <message>
        <source>%1 号 %2</source>
        <translation>No. %1 %2</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>已清除 %1 本轮的评分、观众支持、去分和得分：它们属于原来的选手 (cleared this round&apos;s marks, votes, drops and scores of contestants renamed or taken out)</source>
        <translation>Cleared this round&apos;s marks, votes, drops and scores of %1: they belonged to the contestants before</translation>
    </message>
    <message>
        <source>%1 本轮已有评分、观众支持、去分或得分，改名或移出后将被清除：它们属于原来的选手 (this round&apos;s marks, votes, drops and scores of these contestants will be cleared)</source>
        <translation>%1 already have marks, votes, drops or scores this round; renamed or taken out, they are cleared: they belong to the contestants before</translation>
    </message>
    <message>
        <source>名单有 %1 位选手，记分板最多 %2 位：没有导入 (the list has %1 contestants, the board holds at most %2: nothing was imported)</source>
        <translation>The list has %1 contestants and the board holds at most %2: nothing was imported</translation>
    </message>
    <message>
        <source>参赛选手数：%1 → %2 (contestants: %1 → %2)</source>
        <translation>Contestants: %1 → %2</translation>
    </message>
    <message>
        <source>（空）</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>%1 号：</source>
        <translation>No. %1: </translation>
    </message>
    <message>
        <source>姓名 %1 → %2</source>
        <translation>name %1 → %2</translation>
    </message>
    <message>
        <source>%1单位 %2 → %3</source>
        <translation>%1unit %2 → %3</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>名单与记分板相同，没有要改的 (the board already holds this list)</source>
        <translation>The board already holds this list: nothing to change</translation>
    </message>
</context>
<context>
    <name>sb::CriteriaSheetWindow</name>
    <message>
        <source>评分细则</source>
        <translation>Scoring sheet</translation>
    </message>
    <message>
        <source>最多 8 项。评委按各项打分，总分为各项分数×权重之和；没有细则时每位评委给一个分数。</source>
        <translation>At most 8 criteria. Judges mark each one; the total is the sum of each mark × its weight. Without a sheet each judge gives one mark.</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>最高分</source>
        <translation>Highest</translation>
    </message>
    <message>
        <source>步长</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>权重</source>
        <translation>Weight</translation>
    </message>
    <message>
        <source>添加一项</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除所选</source>
        <translation>Remove selected</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>确认更改</source>
        <translation>Confirm the change</translation>
    </message>
    <message>
        <source>第%1项</source>
        <translation>Criterion %1</translation>
    </message>
    <message>
        <source>%1: 最高分和权重须是数字，最多两位小数</source>
        <translation>%1: the highest mark and the weight must be numbers with at most two decimals</translation>
    </message>
    <message>
        <source>无细则</source>
        <translation>No sheet</translation>
    </message>
    <message>
        <source>满分 %1</source>
        <translation>Full marks %1</translation>
    </message>
    <message>
        <source>本轮已有评分，更改后受影响：%1。这些评分保留总分，不再保留各项分数。确认更改？</source>
        <translation>This round already has marks; the change affects: %1. Those marks keep their totals but lose their criteria&apos;s marks. Confirm the change?</translation>
    </message>
    <message>
        <source>评分细则已保存</source>
        <translation>Scoring sheet saved</translation>
    </message>
</context>
<context>
    <name>sb::FontChooserDialog</name>
    <message>
        <source>字体</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>粗体</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>斜体</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>颜色...</source>
        <translation>Colour...</translation>
    </message>
</context>
<context>
    <name>sb::FormatSettingsWindow</name>
    <message>
        <source>格式设置</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>背景颜色</source>
        <translation>Background colour</translation>
    </message>
    <message>
        <source>标题字体设置</source>
        <translation>Title font</translation>
    </message>
    <message>
        <source>表格背景颜色</source>
        <translation>Table background</translation>
    </message>
    <message>
        <source>表格选择区域颜色</source>
        <translation>Selection colour</translation>
    </message>
    <message>
        <source>表格选择区域对齐方式</source>
        <translation>Selection alignment</translation>
    </message>
    <message>
        <source>表格选择区域字体</source>
        <translation>Selection font</translation>
    </message>
    <message>
        <source>参赛队设置</source>
        <translation>Competition settings</translation>
    </message>
    <message>
        <source>历史记录</source>
        <translation>History</translation>
    </message>
    <message>
        <source>终端链接</source>
        <translation>Terminal links</translation>
    </message>
    <message>
        <source>导入选手名单</source>
        <translation>Import contestants</translation>
    </message>
    <message>
        <source>备份比赛</source>
        <translation>Back up contest</translation>
    </message>
</context>
<context>
    <name>sb::HistoryWindow</name>
    <message>
        <source>评分</source>
        <translation>Mark</translation>
    </message>
    <message>
        <source>观众支持</source>
        <translation>Audience support</translation>
    </message>
    <message>
        <source>去分</source>
        <translation>Drop</translation>
    </message>
    <message>
        <source>选手</source>
        <translation>Contestant</translation>
    </message>
    <message>
        <source>计算</source>
        <translation>Compute</translation>
    </message>
    <message>
        <source>初始化</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>导入名单</source>
        <translation>Import list</translation>
    </message>
    <message>
        <source>扣分</source>
        <translation>Deduction</translation>
    </message>
    <message>
        <source>历史记录</source>
        <translation>History</translation>
    </message>
    <message>
        <source>轮次</source>
        <translation>Round</translation>
    </message>
    <message>
        <source>评委</source>
        <translation>Judge</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>来源</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>类别</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>影响</source>
        <translation>Effect</translation>
    </message>
    <message>
        <source>导出成绩</source>
        <translation>Export results</translation>
    </message>
    <message>
        <source>导出历史</source>
        <translation>Export history</translation>
    </message>
    <message>
        <source>变更</source>
        <translation>Changes</translation>
    </message>
    <message>
        <source>评委报告</source>
        <translation>Judges&apos; report</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>评分数</source>
        <translation>Marks</translation>
    </message>
    <message>
        <source>平均偏差</source>
        <translation>Mean deviation</translation>
    </message>
    <message>
        <source>均方根偏差</source>
        <translation>RMS deviation</translation>
    </message>
    <message>
        <source>排名相关</source>
        <translation>Rank correlation</translation>
    </message>
    <message>
        <source>分数</source>
        <translation>Mark</translation>
    </message>
    <message>
        <source>参考分</source>
        <translation>Reference</translation>
    </message>
    <message>
        <source>偏差</source>
        <translation>Deviation</translation>
    </message>
    <message>
        <source>异常分数</source>
        <translation>Unusual marks</translation>
    </message>
    <message>
        <source>第 %1 轮</source>
        <translation>Round %1</translation>
    </message>
    <message>
        <source>全部轮次</source>
        <translation>All rounds</translation>
    </message>
    <message>
        <source>全部选手</source>
        <translation>All contestants</translation>
    </message>
    <message>
        <source>全部评委</source>
        <translation>All judges</translation>
    </message>
    <message>
        <source>（已撤销）</source>
        <translation> (undone)</translation>
    </message>
    <message>
        <source>已撤销。</source>
        <translation>Undone.</translation>
    </message>
    <message>
        <source>不能撤销：%1</source>
        <translation>Cannot undo: %1</translation>
    </message>
    <message>
        <source>成绩</source>
        <translation>results</translation>
    </message>
    <message>
        <source>成绩已导出到 %1</source>
        <translation>Results exported to %1</translation>
    </message>
    <message>
        <source>导出历史记录</source>
        <translation>Export history</translation>
    </message>
    <message>
        <source>历史记录已导出到 %1</source>
        <translation>History exported to %1</translation>
    </message>
    <message>
        <source>请用 %1 作为文件名的后缀：%2</source>
        <translation>Please end the file name with %1: %2</translation>
    </message>
    <message>
        <source>导出失败：%1</source>
        <translation>Export failed: %1</translation>
    </message>
    <message>
        <source>……共 %1 处</source>
        <translation>… %1 in all</translation>
    </message>
    <message>
        <source>计时</source>
        <translation>Clock</translation>
    </message>
</context>
<context>
    <name>sb::ImportWindow</name>
    <message>
        <source>导入选手名单</source>
        <translation>Import contestants</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>现在</source>
        <translation>Now</translation>
    </message>
    <message>
        <source>将要改变：</source>
        <translation>What changes:</translation>
    </message>
    <message>
        <source>确定导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>正在读取 %1…</source>
        <translation>Reading %1…</translation>
    </message>
    <message>
        <source>，制表符分隔</source>
        <translation>, tab-separated</translation>
    </message>
    <message>
        <source>，分号分隔</source>
        <translation>, semicolon-separated</translation>
    </message>
    <message>
        <source>，逗号分隔</source>
        <translation>, comma-separated</translation>
    </message>
    <message>
        <source>%1：%2 位选手，%3%4，%5
%6</source>
        <translation>%1: %2 contestants, %3%4, %5
%6</translation>
    </message>
    <message>
        <source>有表头</source>
        <translation>with a header</translation>
    </message>
    <message>
        <source>无表头</source>
        <translation>no header</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Cleared</translation>
    </message>
    <message>
        <source>不变</source>
        <translation>Unchanged</translation>
    </message>
    <message>
        <source>参赛选手数将从 %1 改为 %2。</source>
        <translation>The number of contestants changes from %1 to %2.</translation>
    </message>
    <message>
        <source>
确定吗？</source>
        <translation>
Import?</translation>
    </message>
</context>
<context>
    <name>sb::LinkSheet</name>
    <message>
        <source>终端链接</source>
        <translation>Terminal links</translation>
    </message>
    <message>
        <source>主持人和评委的链接只交给本人，观众链接可以公开。链接更换后，旧链接立即失效。打印于 %1</source>
        <translation>Give the host&apos;s and judges&apos; links only to them; the audience&apos;s link may be public. A renewed link stops the old one at once. Printed %1</translation>
    </message>
    <message>
        <source>没有终端链接</source>
        <translation>No terminal links</translation>
    </message>
    <message>
        <source>评委%1</source>
        <translation>Judge %1</translation>
    </message>
</context>
<context>
    <name>sb::MainWindow</name>
    <message>
        <source>%1 号选手</source>
        <translation>Contestant %1</translation>
    </message>
    <message>
        <source>%1扣分：其他原因…</source>
        <translation>%1: deduct points, another reason…</translation>
    </message>
    <message>
        <source>%1扣分：%2…</source>
        <translation>%1: deduct points, %2…</translation>
    </message>
    <message>
        <source>扣分：%1 号选手 %2</source>
        <translation>Deduction: contestant %1 %2</translation>
    </message>
    <message>
        <source>扣分</source>
        <translation>Deduct</translation>
    </message>
    <message>
        <source>原因</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>没有粘贴：%1 (nothing was pasted)</source>
        <translation>Nothing was pasted: %1</translation>
    </message>
    <message>
        <source>粘贴了 %1 格，跳过 %2 格：不能直接编辑或在表格外 (%1 cells pasted, %2 skipped: not editable or outside the table)</source>
        <translation>%1 cells pasted, %2 skipped: not editable or outside the table</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>确定粘贴吗？</source>
        <translation>Paste anyway?</translation>
    </message>
    <message>
        <source>设置未能保存到文件 (settings are not being saved)</source>
        <translation>Settings are not being saved</translation>
    </message>
    <message>
        <source>未指定去掉的最高分或最低分就计算了得分：%1 号选手。这些选手的得分没有减去分，却按去分后的人数平均（去分方式：主持人指定）</source>
        <translation>Scores computed before the dropped highest or lowest marks were chosen: contestant %1. Nothing was dropped from their scores, yet they were averaged over the judges left after dropping (dropping: chosen by the host)</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>没有保存：%1 (not saved)</source>
        <translation>Not saved: %1</translation>
    </message>
    <message>
        <source>1#选手</source>
        <translation>Contestant #1</translation>
    </message>
</context>
<context>
    <name>sb::OperatorDesk</name>
    <message>
        <source>选手名单 (%1);;所有文件 (*)</source>
        <translation>Contestant lists (%1);;All files (*)</translation>
    </message>
    <message>
        <source>导入选手名单</source>
        <translation>Import contestants</translation>
    </message>
    <message>
        <source>备份比赛</source>
        <translation>Back up contest</translation>
    </message>
    <message>
        <source>备份失败 (the backup failed): </source>
        <translation>The backup failed: </translation>
    </message>
    <message>
        <source>已备份到 %1 (backed up)</source>
        <translation>Backed up to %1</translation>
    </message>
</context>
<context>
    <name>sb::TerminalsWindow</name>
    <message>
        <source>旧链接将立即失效，用它打开的页面会断开。确定更换吗？</source>
        <translation>The old link stops at once and the pages opened with it disconnect. Renew it?</translation>
    </message>
    <message>
        <source>确定更换</source>
        <translation>Renew</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>更换链接</source>
        <translation>New link</translation>
    </message>
    <message>
        <source>这一列还没有评委姓名：请先在表格标题行填写。没有姓名的列，UDP 评委终端无法区分。</source>
        <translation>This column has no judge&apos;s name yet: type it in the table&apos;s heading row first. UDP judges&apos; terminals cannot tell unnamed columns apart.</translation>
    </message>
    <message>
        <source>与第 %1 列评委同名：UDP 评委终端无法区分这两列，请改成不同的姓名。</source>
        <translation>Same name as the judge of column %1: UDP judges&apos; terminals cannot tell the two apart; please give them different names.</translation>
    </message>
    <message>
        <source>终端链接</source>
        <translation>Terminal links</translation>
    </message>
    <message>
        <source>主持人和评委的链接只交给本人；观众链接可以公开，也可以显示在记分板的角落。</source>
        <translation>Give the host&apos;s and judges&apos; links only to them; the audience&apos;s link may be public and can be shown in a corner of the board.</translation>
    </message>
    <message>
        <source>请按顺序设置：1. 参赛队设置（评委人数等）→ 2. 在表格标题行填写评委姓名 → 3. 填写选手 → 4. 最后发放下面的链接。</source>
        <translation>Set up in this order: 1. Competition settings (number of judges…) → 2. the judges&apos; names in the table&apos;s heading row → 3. the contestants → 4. hand out the links below last.</translation>
    </message>
    <message>
        <source>打印链接单</source>
        <translation>Print links sheet</translation>
    </message>
    <message>
        <source>%1的链接已更换，旧链接已失效。请把新链接交给%1。</source>
        <translation>%1&apos;s link is renewed and the old one stopped. Please give %1 the new link.</translation>
    </message>
    <message>
        <source>终端链接.pdf</source>
        <translation>terminal links.pdf</translation>
    </message>
    <message>
        <source>PDF 文件 (*.pdf)</source>
        <translation>PDF files (*.pdf)</translation>
    </message>
    <message>
        <source>链接单已保存到 %1，可以打印。</source>
        <translation>Links sheet saved to %1, ready to print.</translation>
    </message>
    <message>
        <source>未能保存链接单：%1</source>
        <translation>Could not save the links sheet: %1</translation>
    </message>
</context>
<context>
    <name>sb::WelcomePanel</name>
    <message>
        <source>欢迎使用记分板</source>
        <translation>Welcome to the scoring board</translation>
    </message>
    <message>
        <source>● 在记分板上单击鼠标右键，打开格式设置面板。</source>
        <translation>● Right-click the board to open the format panel.</translation>
    </message>
    <message>
        <source>● 主持人、评委和观众的终端链接（二维码）在面板的“终端链接”里。</source>
        <translation>● The host&apos;s, judges&apos; and audience&apos;s terminal links (QR codes) are under &quot;Terminal links&quot; in the panel.</translation>
    </message>
    <message>
        <source>● 按 Ctrl+Shift+S，把记分板移到下一个屏幕。</source>
        <translation>● Press Ctrl+Shift+S to move the board to the next screen.</translation>
    </message>
    <message>
        <source>设置顺序：1. 参赛队设置（评委人数等）→ 2. 在表格标题行填写评委姓名 → 3. 填写选手 → 4. 最后发放终端链接。</source>
        <translation>Set up in this order: 1. Team settings (number of judges etc.) → 2. the judges&apos; names in the table&apos;s heading row → 3. the contestants → 4. hand out the terminal links last.</translation>
    </message>
    <message>
        <source>单击或按任意键，这条提示就会关闭。</source>
        <translation>Click or press any key to close this note.</translation>
    </message>
    <message>
        <source>界面语言：</source>
        <translation>Language:</translation>
    </message>
</context>
</TS>
