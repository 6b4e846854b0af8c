<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>BoardColumns</name>
    <message>
        <source>扣分</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BoardKeys</name>
    <message>
        <source>等候画面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>计时：设定时长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>计时：开始</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>计时：暂停</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>计时：继续</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>计时：复位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时长（分:秒）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>比赛将于 19:30 开始</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>倒计时到（时:分，可不填）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清除等候画面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请填写等候画面显示的文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这个时间今天已经过了</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>记分板快捷键</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Clock</name>
    <message>
        <source>时长须写作分:秒（如 5:00）或秒数（如 300）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时长不能为负</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时长不能为零</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时长最长为 99:59</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>会场比赛的全屏记分板,由终端通过 UDP 输入。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示本帮助并退出。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示版本并退出。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使用此配置文件代替程序旁的配置文件;其文件夹必须存在。一个文件同时只能有一个记分板。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>路径</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在此屏幕上显示记分板:屏幕的编号(从 1 起)或名称。不指定时:上次使用的屏幕,否则为副屏幕。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编号|名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>将每一轮的成绩写入此文件(%1)后退出,不打开窗口。记分板可同时在同一文件上运行。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>将比赛记录中的每项更改写入此文件(%1)后退出。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>将每一轮的评委报告(每位评委的分数与评委组的对比)写入此文件(%1)后退出。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>将每一轮的评分表明细(每位评委按细则的分数)写入此文件(%1)后退出。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>将选手名单(%1:姓名和单位)导入配置文件后退出,不打开窗口。记分板在该文件上运行时不可导入。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>将比赛(配置文件、比赛记录、终端链接)复制到此文件夹中的一个新文件夹后退出,不打开窗口。记分板可同时在该文件上运行。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在此 TCP 端口(代替 23532)上提供网页终端(主持人控制台、评委打分页、观众页面)。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>端口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请运行 &apos;scoreboard --help&apos; 查看用法。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未知选项 &apos;%1&apos;。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; 后缺少值。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>多余的参数 &apos;%1&apos;。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--%1 指定了不止一次。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选项:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--settings 需要一个文件的路径。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置文件所在的文件夹不存在: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--%1 写入 %2 文件。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--import 读取 %1 文件。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--%1 只能与 --settings 一起使用。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--backup 需要一个已存在的文件夹。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--screen 需要一个编号或名称。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--web-port 需要 1 到 65535 之间的端口号。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用法: scoreboard [选项]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按配置文件的选择,在本机的扬声器上播放计时警告提示音和归零铃声后退出:赛前检查赛场的声音。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有一种导出写入 %1 这样的文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取配置文件和比赛记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入成绩</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入历史记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入评委报告</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入评分表明细</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>临时文件夹 %1 中的配置文件副本无法写入：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读回的内容与写入的不同</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>比赛记录中较新的更改无法存入副本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>比赛的配置文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>比赛记录的一个文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>终端的链接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>比赛的锁</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 是%2(%3)：导出从不覆盖比赛</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 和 %2 是同一个文件：每项导出需要各自的文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 受写保护：不会被替换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取比赛</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>声音检查失败：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>备份失败：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出未在 %1 秒内完成(当时正在%2)：已停止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有这个文件夹：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法在 %1 中新建文件夹</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法复制比赛记录：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法复制配置文件：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取终端的链接：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法复制终端的链接：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>还没有可备份的内容：%1 不存在</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>副本 %1 可能经不起断电：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法完成副本：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入配置文件 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Exports</name>
    <message>
        <source>未计算</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间(UTC)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>轮次</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>来源</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>类别</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选手</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评委</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>命令</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>撤销</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>影响</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（去掉最高分）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（去掉最低分）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>序号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>姓名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>观众支持</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扣分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>得分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>名次</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>名次依据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>另有 %1 条未列出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评委序号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评分数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>平均偏差</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>均方根偏差</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>排名相关</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>异常分数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1&#x3000;评委报告</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>成绩</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第 %1 轮</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参考分：选手所得全部分数（含去掉的分数）的中位数，少于 3 个分数的选手不计。偏差 = 分数 − 参考分。平均偏差、均方根偏差按该评委的偏差计算；排名相关为该评委的分数与选手得分的 Spearman 等级相关（至少 3 名已计算得分的选手）。离散度 s = 1.4826 × 偏差绝对值的中位数 = %1；|偏差| ≥ max(3s, 最高分值 %2 的 5%) = %3 的分数列为异常。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本轮没有评委。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参考分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>偏差</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法生成 PDF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第 %1 页，共 %2 页</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>进行中 (in progress)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第 %1 轮&#x3000;&#x3000;%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评委：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>红色划去的分数不计：↑ 去掉的最高分&#x3000;↓ 去掉的最低分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评委总分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第 %1 轮&#x3000;评分明细</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有成绩</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>…（已截断，全文见 CSV）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第%1轮</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>去掉最高分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>去掉最低分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评分明细</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>历史记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评分项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评委%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取写好的工作簿</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入工作簿</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第 %1 张工作表的数字不在 libxlsxwriter 放置的位置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工作簿缺少一张工作表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>libxlsxwriter 无法添加工作表 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>libxlsxwriter 无法添加格式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1：%2 个工作簿无法保存的字符显示为 �</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1：%2 个字符，工作簿一格最多 %3 个，已截断，全文见 CSV</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PageRoutes</name>
    <message>
        <source>主持人</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主持人控制台 · 仅限本人</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评委%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评委打分 · 第 %1 列 · 仅限本人</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>观众</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>观众支持 · 可以公开</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>排名 (大屏)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>大堂或第二屏幕 · 只读 · 与观众端同时显示排名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>计分板 (大屏)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>大屏或直播画面 · 只读 · 可以公开</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>直播叠加 · 整块计分板 (透明背景)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>直播字幕条 (透明背景)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScoreboardApp</name>
    <message>
        <source>终端链接无法保存,重启后将更换 (the terminal links cannot be saved: they change at the next start): </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新链接无法保存,重启后将再次更换 (the new link cannot be saved: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UDP端口 %1 被占用,终端无法连接 (UDP port %1 is in use: terminals are not heard)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网页终端端口 %1 被占用,手机终端无法连接 (TCP port %1 is in use: browser terminals cannot connect)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已从比赛记录恢复 %1 项更改 (%1 changes restored from the contest record after a crash)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置文件在记分板关闭时被替换或编辑,比赛记录中的 %1 项更改未写入 (the settings file was replaced or edited while the board was off: %1 recorded changes were not applied to it)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未连接会场网络,仅本机终端可用 (no hall network: only terminals on this computer)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingRows</name>
    <message>
        <source>%1（%2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同一设备两次观众支持至少间隔</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不限</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在记分板角落显示观众二维码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第一依据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第二依据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第三依据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>界面语言</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每次计算得分后</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>仅在本轮结束时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主持人指定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最高分值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参赛队伍数量</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评委数量</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>观众支持评分权重</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示得分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示排名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>去掉一个最高分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>去掉一个最低分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是否显示观众支持</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是否观众支持计入评分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是否显示参赛单位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是否显示平均分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>观众端显示排名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>直播字幕条揭晓得分显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不揭晓</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>去分方式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最高最低各去个数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>去分前得分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最高单项分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>观众支持</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中位分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评分细则第1项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评分细则第2项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评分细则第3项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评分细则第4项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评分细则第5项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评分细则第6项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评分细则第7项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评分细则第8项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>继续计为超时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停在零</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>短音</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>双短音</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高音</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>铃声</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>双响铃</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>蜂鸣</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每位选手计时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>剩余多少时提醒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>计时到零时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>超时扣分（百分之一分）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不扣分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每超时（不足也算）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在观众页显示计时器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>计时警告提示音</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>计时归零铃声</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在记分板上显示扣分列</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsLock</name>
    <message>
        <source>另一个记分板（进程 %2）正在使用配置文件 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>另一个记分板正在使用配置文件 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法锁定配置文件 %1（%2：%3）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WaitingScreen</name>
    <message>
        <source>时间请写成 时:分，例如 19:30（0:00 到 23:59）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sb::AlignmentWindow</name>
    <message>
        <source>对齐方式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左对齐</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>居中对齐</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右对齐</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sb::AudienceQrBadge</name>
    <message>
        <source>扫码支持选手</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sb::CompetitionSettingsWindow</name>
    <message>
        <source>答题初始化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评分细则…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sb::ContestantList</name>
    <message>
        <source>表头没有姓名列：姓名列的表头写作“姓名”、“选手姓名”、“name”等 (the header row has no name column)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第 %1 行的%2%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>姓名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>名单里没有选手 (the list has no contestants)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OpenDocument 表格，第一个工作表“%1”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Excel 工作簿，第一个工作表“%1”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件不是 UTF-8 或 GBK/GB18030 文本 (the file is not UTF-8 or GBK/GB18030 text)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第 %1 列</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>姓名：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>；单位：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无，单位不变</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>；%1是序号，不导入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取 %1 (cannot read it): %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 太大，不像选手名单 (too large for a list of contestants: %2 bytes, at most %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 号 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>、</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已清除 %1 本轮的评分、观众支持、去分和得分：它们属于原来的选手 (cleared this round&apos;s marks, votes, drops and scores of contestants renamed or taken out)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 本轮已有评分、观众支持、去分或得分，改名或移出后将被清除：它们属于原来的选手 (this round&apos;s marks, votes, drops and scores of these contestants will be cleared)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>名单有 %1 位选手，记分板最多 %2 位：没有导入 (the list has %1 contestants, the board holds at most %2: nothing was imported)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参赛选手数：%1 → %2 (contestants: %1 → %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（空）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 号：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>姓名 %1 → %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1单位 %2 → %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>，</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>名单与记分板相同，没有要改的 (the board already holds this list)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sb::CriteriaSheetWindow</name>
    <message>
        <source>评分细则</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最多 8 项。评委按各项打分，总分为各项分数×权重之和；没有细则时每位评委给一个分数。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最高分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>步长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>权重</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加一项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除所选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认更改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第%1项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: 最高分和权重须是数字，最多两位小数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无细则</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>满分 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本轮已有评分，更改后受影响：%1。这些评分保留总分，不再保留各项分数。确认更改？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评分细则已保存</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sb::FontChooserDialog</name>
    <message>
        <source>字体</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>粗体</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>斜体</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>颜色...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sb::FormatSettingsWindow</name>
    <message>
        <source>格式设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>背景颜色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标题字体设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>表格背景颜色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>表格选择区域颜色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>表格选择区域对齐方式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>表格选择区域字体</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参赛队设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>历史记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>终端链接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入选手名单</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>备份比赛</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sb::HistoryWindow</name>
    <message>
        <source>评分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>观众支持</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>去分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选手</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>计算</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>初始化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>撤销</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入名单</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扣分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>历史记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>轮次</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评委</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>刷新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>来源</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>类别</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>影响</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出成绩</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出历史</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变更</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评委报告</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>序号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评分数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>平均偏差</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>均方根偏差</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>排名相关</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参考分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>偏差</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>异常分数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第 %1 轮</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部轮次</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部选手</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部评委</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（已撤销）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已撤销。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不能撤销：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>成绩</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>成绩已导出到 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出历史记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>历史记录已导出到 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请用 %1 作为文件名的后缀：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出失败：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>……共 %1 处</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>计时</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sb::ImportWindow</name>
    <message>
        <source>导入选手名单</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>序号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>姓名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>现在</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>将要改变：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定导入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在读取 %1…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>，制表符分隔</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>，分号分隔</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>，逗号分隔</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1：%2 位选手，%3%4，%5
%6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有表头</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无表头</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不变</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参赛选手数将从 %1 改为 %2。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
确定吗？</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sb::LinkSheet</name>
    <message>
        <source>终端链接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主持人和评委的链接只交给本人，观众链接可以公开。链接更换后，旧链接立即失效。打印于 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有终端链接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评委%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sb::MainWindow</name>
    <message>
        <source>%1 号选手</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1扣分：其他原因…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1扣分：%2…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扣分：%1 号选手 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扣分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原因</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有粘贴：%1 (nothing was pasted)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>粘贴了 %1 格，跳过 %2 格：不能直接编辑或在表格外 (%1 cells pasted, %2 skipped: not editable or outside the table)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定粘贴吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置未能保存到文件 (settings are not being saved)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未指定去掉的最高分或最低分就计算了得分：%1 号选手。这些选手的得分没有减去分，却按去分后的人数平均（去分方式：主持人指定）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>、</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有保存：%1 (not saved)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1#选手</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sb::OperatorDesk</name>
    <message>
        <source>选手名单 (%1);;所有文件 (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入选手名单</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>备份比赛</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>备份失败 (the backup failed): </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已备份到 %1 (backed up)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sb::TerminalsWindow</name>
    <message>
        <source>旧链接将立即失效，用它打开的页面会断开。确定更换吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定更换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更换链接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这一列还没有评委姓名：请先在表格标题行填写。没有姓名的列，UDP 评委终端无法区分。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>与第 %1 列评委同名：UDP 评委终端无法区分这两列，请改成不同的姓名。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>终端链接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主持人和评委的链接只交给本人；观众链接可以公开，也可以显示在记分板的角落。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请按顺序设置：1. 参赛队设置（评委人数等）→ 2. 在表格标题行填写评委姓名 → 3. 填写选手 → 4. 最后发放下面的链接。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打印链接单</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1的链接已更换，旧链接已失效。请把新链接交给%1。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>终端链接.pdf</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF 文件 (*.pdf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>链接单已保存到 %1，可以打印。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未能保存链接单：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sb::WelcomePanel</name>
    <message>
        <source>欢迎使用记分板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>● 在记分板上单击鼠标右键，打开格式设置面板。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>● 主持人、评委和观众的终端链接（二维码）在面板的“终端链接”里。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>● 按 Ctrl+Shift+S，把记分板移到下一个屏幕。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置顺序：1. 参赛队设置（评委人数等）→ 2. 在表格标题行填写评委姓名 → 3. 填写选手 → 4. 最后发放终端链接。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单击或按任意键，这条提示就会关闭。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>界面语言：</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
