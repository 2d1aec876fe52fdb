-- More of the UI framework as scripts use it: the rest of the object members, the stage's
-- pointer state, textures of package items, markup parsing, UBB tag handlers and eases.
local C = require "uitest.check"

return {
  { "object kinds, loaders made in code and removal with disposal", function()
    Zirvel.ExUIPackage.AddPackage("kit")
    local m = UIPackage.CreateObject("kit", "Main")
    C.eq(m:GetChild("rich").asRichTextField, m:GetChild("rich"), "asRichTextField")
    C.eq(m:GetChild("input").asTextInput, m:GetChild("input"), "asTextInput")
    C.eq(m:GetChild("title").asTextField, m:GetChild("title"), "asTextField")
    C.eq(m:GetChild("rich").asTextField, m:GetChild("rich"), "a rich text is a text field")
    C.eq(m:GetChild("icon").asLoader, m:GetChild("icon"), "asLoader")
    C.eq(m:GetChild("title").asLoader, nil, "a text is no loader")
    C.eq(m.onStage, false, "not on the stage")
    C.eq(m.root, nil, "no root")
    local pic = m:GetChild("pic")
    m:RemoveChildAt(m:GetChildIndex(pic), true)
    C.raises(function() return pic.name end, "destroyed object of class GImage", "disposed at its index")
    C.eq(m.numChildren, 6, "one less")
    local item = UIPackage.GetByName("kit"):GetItemByName("star")
    C.eq(item.objectType, GuiKit.ObjectType.Image, "item object type")
    C.eq(item.height .. item.problem, "4", "height, no problem")
    local icon = m:GetChild("icon")
    local tex = icon.texture
    C.truthy(tex.nativeTexture, "native texture")
    C.eq(tex.nativeTexture.width, 8, "the atlas")
    C.eq(tex.region.width .. "," .. tex.region.height, "4,4", "region")
    C.near(tex.uvRect.width, 0.5, "uv rect")
    local l = GLoader.New()
    C.eq(l.objectType, GuiKit.ObjectType.Loader, "a loader")
    l.url = "ui://kit/nothing"
    C.eq(l.loadFailed or l.texture == nil, true, "nothing loaded")
    l:Dispose()
    m:Dispose()
    UIPackage.RemovePackage("kit00001")
    C.eq(UIPackage.GetById("kit00001"), nil, "removed by id")
    Zirvel.ExUIPackage.RemoveAllPackages()
    UIPackage.RemoveAllPackages()
    C.eq(#UIPackage.GetPackages(), 0, "all removed")
  end },

  { "the root applies the content scale; the stage's pointer state", function()
    local root = GRoot.inst()
    root:ApplyContentScaleFactor()
    C.eq(type(GRoot.contentScaleFactor), "number", "scale factor")
    Stage.Instantiate()
    C.eq(Stage.touchTarget, nil, "nothing touched")
    C.eq(type(Stage.touchPosition.x), "number", "touch position")
    local w = Stage.StageToWorld(Vector2(0, 0))
    C.eq(type(w.z), "number", "a world point")
    C.truthy(StageCamera.main == nil or StageCamera.main.enabled ~= nil, "stage camera")
    C.argError(function() Stage.StageToWorld() end, "Stage.StageToWorld")
  end },

  { "html elements with their formats and attributes", function()
    local e = HtmlParser.Parse("<b>bold</b><img src='ui://kit/star' width='20'/><a href='x'>go</a>")
    C.eq(#e >= 4, true, "elements")
    C.eq(e[1].type, GuiKit.HtmlElementType.Text, "text first")
    C.eq(e[1].text, "bold", "text")
    C.eq(e[1].format.bold, true, "bold")
    C.eq(e[1].format.italic, false, "not italic")
    C.eq(e[2].type, GuiKit.HtmlElementType.Image, "image")
    C.eq(e[2]:GetAttribute("src"), "ui://kit/star", "src")
    C.eq(e[2]:GetAttribute("height", "none"), "none", "fallback")
    C.eq(e[3].type, GuiKit.HtmlElementType.Link, "link")
    C.eq(e[3].name, "a", "link name")
    local colored = HtmlParser.Parse("<font color='#ff0000' size='20'>red</font>")
    C.eq(colored[1].format.color .. colored[1].format.size, "#ff000020", "font format")
    C.eq(colored[1].format.underline, false, "no underline")
    HtmlParser.RegisterCustomTag("quest")
    local custom = HtmlParser.Parse("<quest id='3'>q</quest>")
    C.eq(custom[1].type, GuiKit.HtmlElementType.Custom, "custom")
    C.eq(custom[1]:GetAttribute("id") .. tostring(custom[1].isEnd), "3false", "custom start")
    C.eq(custom[#custom].isEnd, true, "custom end")
    HtmlParser.UnregisterCustomTag("quest")
    C.eq(#HtmlParser.Parse(""), 0, "nothing")
  end },

  { "UBB: built-in tags, script handlers and the enclosed text", function()
    C.eq(UBBParser.Parse("[b]x[/b]"), "<b>x</b>", "bold")
    C.eq(UBBParser.HasHandler("spoiler"), false, "no handler yet")
    UBBParser.SetHandler("spoiler", function(tag, closing, attr)
      if closing then return "" end
      return "<" .. tag .. ":" .. attr .. ":" .. UBBParser.GetTagText(true) .. ">"
    end)
    C.eq(UBBParser.HasHandler("spoiler"), true, "handler set")
    C.eq(UBBParser.Parse("a[spoiler=big]secret[/spoiler]b"), "a<spoiler:big:secret>b", "handled")
    UBBParser.SetHandler("boom", function() error("handler failed on purpose") end)
    C.raises(function() UBBParser.Parse("[boom]x[/boom]") end, "handler failed on purpose")
    C.eq(UBBParser.Parse("[b]y[/b]"), "<b>y</b>", "the parser still works")
    UBBParser.RemoveHandler("spoiler")
    UBBParser.RemoveHandler("boom")
    C.eq(UBBParser.HasHandler("spoiler"), false, "removed")
    C.raises(function() UBBParser.GetTagText(false) end, "only inside a tag handler")
    C.raises(function() UBBParser.SetHandler("", function() end) end, "empty tag name")
    C.argError(function() UBBParser.SetHandler("x", nil) end, "UBBParser.SetHandler")
  end },

  { "eases evaluate by type", function()
    C.cases({
      { "Linear", 0.5, 0.5 }, { "Linear", 0, 0 }, { "QuadIn", 0.5, 0.25 }, { "QuadOut", 1, 1 },
    }, function(c) C.near(GuiKit.EaseManager.Evaluate(GuiKit.EaseType[c[1]], c[2]), c[3], c[1]) end)
    C.raises(function() GuiKit.EaseManager.Evaluate(-1, 0.5) end, "no ease type -1")
    C.raises(function() GuiKit.EaseManager.Evaluate(999, 0.5) end, "no ease type 999")
  end },

  { "the remaining setters and the refusals of the factory and the root", function()
    local g = GGraph.New()
    g.pivotX = 0.25
    g.scaleX = 3
    C.eq(g.pivot.x .. "," .. g.scale.x, "0.25,3", "pivot x and scale x")
    local img = GImage.New()
    Zirvel.ExUIPackage.AddPackage("kit")
    local m = UIPackage.CreateObject("kit", "Main")
    img.texture = m:GetChild("pic").texture
    C.eq(img.texture.width, 4, "a texture handed over")
    img.texture = nil
    C.eq(img.texture, nil, "cleared")
    local root = GRoot.inst()
    root:AddChild(m)
    local popup = GComponent.New()
    popup:SetSize(20, 20)
    root:TogglePopup(popup, m:GetChild("title"))
    C.eq(root.popupStack[1], popup, "shown below its target")
    root:TogglePopup(popup, m:GetChild("title"))
    C.eq(root.hasAnyPopup, false, "toggled away")
    C.argError(function() root:TogglePopup(nil) end, "GRoot.TogglePopup")
    C.argError(function() root:ShowTooltipsWin(nil) end, "GRoot.ShowTooltipsWin")
    C.raises(function() UIObjectFactory.NewObject(nil) end, "no item")
    popup:Dispose()
    m:Dispose()
    img:Dispose()
    g:Dispose()
    Zirvel.ExUIPackage.RemoveAllPackages()
  end },
}
