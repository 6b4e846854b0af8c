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
    <name>BoardSetting</name>
    <message>
        <source>无</source>
        <translation>None</translation>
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
        <source>%1：%2 个工作簿无法保存的字符显示为 � (%2 characters XML cannot hold shown as U+FFFD)</source>
        <translation>%1: %2 characters XML cannot hold shown as U+FFFD</translation>
    </message>
    <message>
        <source>%1：%2 个字符，工作簿一格最多 %3 个，已截断，全文见 CSV (cut to a workbook cell&apos;s %3 characters; the CSV has it whole)</source>
        <translation>%1: %2 characters, cut to a workbook cell&apos;s %3; the CSV has it whole</translation>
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
    <name>WaitingScreen</name>
    <message>
        <source>时间请写成 时:分，例如 19:30（0:00 到 23:59）</source>
        <translation>Write the time as hh:mm, e.g. 19:30 (0:00 to 23:59)</translation>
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
