local R = require "viewtest.runner"
local S = R.Suite("emoji_missing")
local CoreUtil = Zirvel.CoreUtil

S.case("without the emoji package the table stays empty and texts show no pictures", function(T)
    Zirvel.ExUIPackage.AddPackage("chat")
    local view = UIPackage.CreateObject("chat", "Chat")
    local msg = view:GetChild("msg")
    CoreUtil.ShowMsgText(msg, "a[:cool]b\240\159\152\128")
    T.eq(msg.text, "a<img src=''/>b\240\159\152\128", "the tag gives an empty picture")
    T.eq(next(CoreUtil._emojies), nil, "empty table")
    T.eq(TestHooks.FieldEmojiCount(msg), 0, "no pictures for characters")
    -- Built once: the package added later is not read.
    Zirvel.ExUIPackage.AddPackage("Emoji")
    CoreUtil.InitTextInputEmoji(view:GetChild("say"))
    T.eq(next(CoreUtil._emojies), nil, "still empty")
end)

return S
