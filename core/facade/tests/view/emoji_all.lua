local R = require "viewtest.runner"
local S = R.Suite("emoji_all")
local CoreUtil = Zirvel.CoreUtil

S.case("a package named emoji in lower case gives the table its 56 code points and the parser its tags", function(T)
    Zirvel.ExUIPackage.AddPackage("extra/emoji")
    Zirvel.ExUIPackage.AddPackage("chat")
    local view = UIPackage.CreateObject("chat", "Chat")
    CoreUtil.InitTextInputEmoji(view:GetChild("say"))
    local n, low, high = 0, math.huge, 0
    for code, e in pairs(CoreUtil._emojies) do
        n = n + 1
        low = math.min(low, code)
        high = math.max(high, code)
        T.eq(e.url, UIPackage.GetItemURL("emoji", string.format("%x", code)), string.format("address of %x", code))
    end
    T.eq(n, 56, "one entry per code point of the range")
    T.eq(low, 0x1F600, "first key")
    T.eq(high, 0x1F637, "last key")
    local msg = view:GetChild("msg")
    CoreUtil.ShowMsgText(msg, "[:cool]")
    T.eq(msg.text, "<img src='" .. UIPackage.GetItemURL("emoji", "cool") .. "'/>", "the parser's package Emoji is this one")
    T.eq(TestHooks.FieldEmojiCount(msg), 56, "the field has the whole table")
end)

return S
