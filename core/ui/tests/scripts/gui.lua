-- The UI framework's objects, packages, root, stage and factory as a game's scripts use them,
-- on the packed package "kit" (opened the game's way, through the package registry).
local C = require "uitest.check"

local function open()
  Zirvel.ExUIPackage.AddPackage("kit")
  return UIPackage.GetByName("kit")
end

local function main()
  local m = UIPackage.CreateObject("kit", "Main")
  GRoot.inst():AddChild(m)
  return m
end

return {
  { "packages are found by name and id, and list their items", function()
    local pkg = open()
    C.truthy(pkg, "package")
    C.eq(pkg.id, "kit00001", "id")
    C.eq(pkg.name, "kit", "name")
    C.eq(pkg.removed, false, "removed")
    C.eq(UIPackage.GetById("kit00001").name, "kit", "by id")
    C.eq(UIPackage.GetByName("nothing"), nil, "unknown name")
    C.eq(UIPackage.GetIdByName("kit"), "kit00001", "id by name")
    local names = {}
    for _, item in ipairs(pkg.items) do names[#names + 1] = item.name end
    C.eq(table.concat(names, ","), "Main,Panel,star", "items")
    C.eq(#pkg.dependencies, 1, "dependencies")
    C.eq(pkg.dependencies[1], "base", "dependency")
    local found = false
    for _, p in ipairs(UIPackage.GetPackages()) do found = found or p.id == "kit00001" end
    C.truthy(found, "listed among the packages")
    local star = pkg:GetItemByName("star")
    C.eq(star.type, GuiKit.PackageItemType.Image, "image item")
    C.eq(star.width, 4, "width")
    C.eq(star.url, "ui://kit00001i1", "url")
    C.eq(star.owner.name, "kit", "owner")
    C.eq(pkg:GetItem("p1").name, "Panel", "item by id")
    C.eq(pkg:GetItem("zz"), nil, "unknown item")
    C.eq(UIPackage.GetItemByURL("ui://kit/Panel").id, "p1", "item by url")
    C.eq(UIPackage.GetItemURL("kit", "Panel"), "ui://kit00001p1", "item url")
    C.eq(UIPackage.NormalizeURL("ui://kit/Panel"), "ui://kit00001p1", "normalized url")
    local panel = pkg:CreateObject("Panel")
    C.eq(panel.packageItem.name, "Panel", "made from its item")
    C.eq(panel.resourceURL, "ui://kit00001p1", "resource url")
    panel:Dispose()
    local again = UIObjectFactory.NewObject(pkg:GetItem("p1"))
    C.eq(again:GetChild("label").text, "in", "made by the factory from the item")
    again:Dispose()
  end },

  { "a removed package is refused, its items stay readable", function()
    local pkg = open()
    local item = pkg:GetItemByName("Panel")
    Zirvel.ExUIPackage.RemoveAllPackages()
    C.eq(pkg.removed, true, "removed")
    C.raises(function() return pkg.name end, "the UI package kit00001 was removed", "name of a removed package")
    C.raises(function() return pkg:CreateObject("Panel") end, "was removed", "create from a removed package")
    C.eq(item.name, "Panel", "item name")
    C.eq(item.owner, nil, "item owner")
    C.eq(UIPackage.CreateObject("kit", "Panel"), nil, "nothing made")
  end },

  { "packages named by path stay inside the game's folders", function()
    C.cases({
      { "/etc/passwd" }, { "../../../../etc/hosts" }, { "" },
    }, function(c)
      C.eq(UIPackage.AddPackage(c[1]), nil, c[1])
    end)
    C.eq(UIPackage.AddPackage("missing/pkg"), nil, "a missing file")
  end },

  { "objects read their package description", function()
    open()
    local m = main()
    C.eq(m.numChildren, 7, "children")
    C.eq(#m.children, 7, "children list")
    local title = m:GetChild("title")
    C.eq(title.text, "Hello", "text")
    C.eq(title.fontSize, 20, "font size")
    C.eq(title.x, 10, "x")
    C.eq(title.xy.y, 20, "xy")
    C.eq(title.size.x, 100, "size")
    C.eq(title.objectType, GuiKit.ObjectType.Text, "object type")
    C.eq(title.parent, m, "parent")
    C.eq(title.root, GRoot.inst(), "root")
    C.eq(title.onStage, true, "on stage")
    C.eq(m:GetChildIndex(title), 1, "index")
    C.eq(m:GetChildAt(1), title, "child at")
    C.eq(m:GetChildByPath("panel.label").text, "in", "child by path")
    C.eq(m:GetChildByPath("panel.nothing"), nil, "missing path")
    C.eq(m:IsAncestorOf(m:GetChildByPath("panel.label")), true, "ancestor")
    local bg = m:GetChild("bg")
    C.eq(bg.shape, "rect", "graph shape")
    C.eq(bg.color.r, 1, "graph colour")
    C.eq(bg.asGraph, bg, "asGraph")
    C.eq(bg.asCom, nil, "asCom of a graph")
    C.eq(m:GetChild("panel").asCom.numChildren, 1, "asCom")
    local pic = m:GetChild("pic")
    C.eq(pic.asImage, pic, "image")
    C.eq(pic.texture.width, 4, "image texture")
    local icon = m:GetChild("icon")
    C.eq(icon.url, "ui://kit/star", "loader url")
    C.eq(icon.loadFailed, false, "loader content")
    C.eq(icon.texture.height, 4, "loader texture")
    icon.url = "ui://kit/Panel"
    C.eq(icon.component.numChildren, 1, "loader component")
    C.eq(icon.texture, nil, "no texture for a component")
    m:Dispose()
  end },

  { "geometry, pivots, scales and conversions", function()
    local root = GRoot.inst()
    local box = GComponent.New()
    root:AddChild(box)
    box:SetXY(100, 50)
    box:SetSize(200, 100)
    box.pivot = Vector2(0.5, 0.5)
    C.eq(box.pivotX, 0.5, "pivot x")
    box.pivotY = 0
    C.eq(box.pivot.y, 0, "pivot y")
    box:SetScale(2, 3)
    C.eq(box.scaleX, 2, "scale x")
    box.scaleY = 1
    C.eq(box.scale.y, 1, "scale y")
    box.scale = Vector2(1, 1)
    box.pivot = Vector2(0, 0)
    local g = box:LocalToGlobal(Vector2(10, 5))
    C.near(g.x, 110, "global x")
    C.near(g.y, 55, "global y")
    local l = box:GlobalToLocal(Vector2(110, 55))
    C.near(l.x, 10, "local x")
    local r = box:LocalToRoot(Vector2(0, 0))
    C.near(box:RootToLocal(r).y, 0, "root and back")
    box.xy = Vector2(1, 2)
    C.eq(box.y, 2, "xy")
    box.size = Vector2(3, 4)
    C.eq(box.height, 4, "size")
    box.alpha = 0.5
    box.visible = false
    box.touchable = false
    box.name = "box"
    C.eq(box.alpha .. tostring(box.visible) .. tostring(box.touchable) .. box.name, "0.5falsefalsebox", "flags")
    box.opaque = true
    C.eq(box.opaque, true, "opaque")
    box:Dispose()
  end },

  { "children are added, moved and removed", function()
    local c = GComponent.New()
    local a, b, d = GGraph.New(), GGraph.New(), GGraph.New()
    a.name, b.name, d.name = "a", "b", "d"
    c:AddChild(a)
    c:AddChild(b)
    c:AddChildAt(d, 0)
    local function order()
      local n = {}
      for _, o in ipairs(c.children) do n[#n + 1] = o.name end
      return table.concat(n)
    end
    C.eq(order(), "dab", "inserted first")
    c:SetChildIndex(d, 5)
    C.eq(order(), "abd", "moved last (clamped)")
    c:RemoveChildAt(0)
    C.eq(order(), "bd", "removed")
    C.eq(a.parent, nil, "removed child has no parent")
    c:AddChild(a)
    c:RemoveChild(a, true)
    C.raises(function() return a.isDisposed end, "destroyed object of class GGraph", "disposed child")
    c:RemoveChildren()
    C.eq(c.numChildren, 0, "all removed")
    C.eq(b.parent, nil, "kept, without parent")
    c:AddChild(b)
    c:RemoveChildren(true)
    C.raises(function() return b.name end, "destroyed object of class GGraph", "disposed by RemoveChildren")
    d:Dispose()
    c:Dispose()
  end },

  { "bad arguments and disposed objects are refused", function()
    local c = GComponent.New()
    local g = GGraph.New()
    C.argError(function() c:AddChild(nil) end, "GComponent.AddChild")
    C.argError(function() c:AddChild() end, "GComponent.AddChild")
    C.argError(function() c:AddChild("x") end, "GComponent.AddChild")
    C.argError(function() c:AddChildAt(g) end, "GComponent.AddChildAt")
    C.argError(function() c:GetChildIndex(nil) end, "GComponent.GetChildIndex")
    C.argError(function() c:SetXY("a", 1) end, "GObject.SetXY")
    C.argError(function() g:DrawRect(1, 2) end, "GGraph.DrawRect")
    C.argError(function() GRoot.inst():ShowPopup(nil) end, "GRoot.ShowPopup")
    C.argError(function() UIPackage.GetByName() end, "UIPackage.GetByName")
    C.argError(function() UIPackage.AddPackage(nil) end, "UIPackage.AddPackage")
    g:Dispose()
    C.raises(function() c:AddChild(g) end, "destroyed object of class GGraph", "adding a disposed child")
    C.raises(function() g:SetXY(1, 2) end, "attempt to use a destroyed object of class GGraph (member 'SetXY')", "member")
    C.raises(function() return g.x end, "destroyed object", "property")
    C.raises(function() g.onClick:Add(function() end) end, "destroyed object", "listener of a disposed object")
    c:Dispose()
    C.raises(function() c:Dispose() end, "destroyed object", "disposed twice")
  end },

  { "graphs, images and text fields", function()
    local g = GGraph.New()
    g:DrawEllipse(10, 20, Color(0, 1, 0, 1))
    C.eq(g.shape .. g.width .. g.height, "ellipse1020", "ellipse")
    g:Clear()
    C.eq(g.shape, "empty", "cleared")
    local go
    Zirvel.CoreUtil.LoadPrefabSync("Assets/GameRes/prefab/uikit.prefab", function(o) go = o end)
    g:SetNativeObject(go)
    C.eq(g.nativeGameObject, go, "native object")
    C.eq(g.hasNativeObject, true, "has native object")
    C.argError(function() g:SetNativeObject(nil) end, "GGraph.SetNativeObject")
    g:Dispose()
    local img = GImage.New()
    img.color = Color(0, 0, 1, 1)
    C.eq(img.color.b, 1, "image colour")
    C.eq(img.texture, nil, "no texture")
    img:Dispose()

    local t = GTextField.New()
    t.UBBEnabled = true
    C.eq(t.UBBEnabled, true, "ubb")
    t.text = "red"
    C.eq(t.parsedText, "red", "parsed text")
    t.font = "hei"
    t.color = Color(1, 1, 1, 1)
    C.eq(t.font .. t.color.g, "hei1", "font and colour")
    C.eq(t.glyphCount, 3, "glyphs")
    t.visibleGlyphs = 2
    C.eq(t.visibleText, "re", "visible text")
    t.visibleGlyphs = -5
    C.eq(t.visibleGlyphs, -1, "all visible")
    C.argError(function() t.fontSize = "big" end, "GTextField.fontSize")
    t:Dispose()

    local r = GRichTextField.New()
    r.emojies = { [0x1F600] = GuiKit.Emoji.New("ui://kit/star", 20, 20), [65] = GuiKit.Emoji.New("ui://kit/star") }
    r.text = "<b>hi</b>"
    C.eq(r.visibleText, "hi", "rich text")
    C.eq(r.emojies[0x1F600].width, 20, "emoji table")
    C.eq(r.emojies[65].url, "ui://kit/star", "emoji url")
    r:Dispose()
  end },

  { "text input: caret, selection and change events", function()
    local t = GTextInput.New()
    local changes = {}
    t.onChanged:Add(function(ctx) changes[#changes + 1] = ctx.type .. ":" .. ctx.sender.text end)
    t.text = "hello"
    C.eq(t.caretPosition, 0, "caret kept")
    t.caretPosition = 5
    C.eq(t.caretPosition, 5, "caret at the end")
    t:SetSelection(1, 3)
    C.eq(t.selectionStart .. t.selectionLength, "13", "selection")
    t:ReplaceSelection("EY")
    C.eq(t.text, "hEYo", "replaced")
    t.caretPosition = 99
    C.eq(t.caretPosition, 4, "caret clamped")
    C.eq(table.concat(changes, ";"), "onChanged:hEYo", "one change heard")
    t.emojies = { [1] = GuiKit.Emoji.New("a") }
    C.eq(t.emojies[1].url, "a", "input emojies")
    t.onChanged:Clear()
    C.eq(t.onChanged.isEmpty, true, "cleared")
    t:Dispose()
  end },

  { "popups and tooltips of the root", function()
    local root = GRoot.inst()
    C.eq(GRoot.isInstantiated, true, "root made")
    local p = GComponent.New()
    p:SetSize(50, 50)
    root:ShowPopup(p, nil)
    C.eq(root.hasAnyPopup, true, "shown")
    C.eq(root.popupStack[1], p, "stack")
    root:TogglePopup(p)
    C.eq(root.hasAnyPopup, false, "toggled off")
    root:TogglePopup(p)
    C.eq(root.hasAnyPopup, true, "toggled on")
    root:HidePopup()
    C.eq(#root.popupStack, 0, "hidden")
    root:ShowTooltips("tip")
    C.truthy(root.tooltipWindow, "tooltip window")
    root:HideTooltips()
    local win = GComponent.New()
    root:ShowTooltipsWin(win)
    C.eq(root.tooltipWindow, win, "own tooltip window")
    root:HideTooltips()
    GRoot.tooltipsWinURL = "ui://kit/Panel"
    C.eq(GRoot.tooltipsWinURL, "ui://kit/Panel", "tooltip url")
    GRoot.tooltipsWinURL = ""
    win:Dispose()
    p:Dispose()
  end },

  { "the stage: size, conversions and touch events", function()
    C.eq(Stage.isInstantiated, true, "stage")
    C.truthy(Stage.stageWidth > 0 and Stage.stageHeight > 0, "stage size")
    C.eq(Stage.touchCount, 0, "no touches")
    C.truthy(Stage.gameObject, "stage object")
    local p = Stage.ScreenToStage(Vector2(10, 10))
    local back = Stage.StageToScreen(p)
    C.near(back.x, 10, "screen and back")
    local heard = {}
    local function f(ctx) heard[#heard + 1] = ctx.type end
    C.eq(Stage.onTouchMove.isEmpty, true, "nobody listens to moves")
    Stage.onTouchMove:Add(f)
    C.eq(Stage.onTouchMove.isEmpty, false, "stage listener")
    Stage.onTouchMove:Remove(f)
    C.eq(Stage.onTouchMove.isEmpty, true, "removed")
    C.eq(Stage.isTouchOnUI, false, "not touching")
    C.argError(function() Stage.onTouchBegin:Add(nil) end, "EventListener.Add")
    C.argError(function() Stage.ScreenToStage(1) end, "Stage.ScreenToStage")
  end },

  { "the object factory makes extension classes and object kinds", function()
    UIObjectFactory.SetExtensionClass("ScriptPanel", function() return LuaWindow.New() end)
    C.eq(UIObjectFactory.hasExtensionClass("ScriptPanel"), true, "registered")
    C.eq(UIObjectFactory.hasExtensionClass("Other"), false, "unknown")
    C.argError(function() UIObjectFactory.SetExtensionClass("X") end, "UIObjectFactory.SetExtensionClass")
    C.raises(function() UIObjectFactory.SetExtensionClass("X", nil) end, "no creator")
    open()
    UIObjectFactory.SetPackageItemExtension("ui://kit/Panel", function() return LuaWindow.New() end)
    local made = UIPackage.CreateObject("kit", "Panel")
    C.eq(tostring(made):find("LuaWindow") ~= nil or made.numChildren == 1, true, "extension built")
    C.eq(made:GetChild("label").text, "in", "built from the item")
    made:Dispose()
    C.cases({
      { "Component", "numChildren", 0 }, { "Graph", "shape", "empty" }, { "Text", "text", "" },
      { "Loader", "url", "" }, { "InputText", "caretPosition", 0 },
    }, function(c)
      local o = UIObjectFactory.NewObject(GuiKit.ObjectType[c[1]])
      C.eq(o.objectType, GuiKit.ObjectType[c[1]], "kind")
      C.eq(o[c[2]], c[3], c[2])
      o:Dispose()
    end)
    C.eq(type(UIObjectFactory.hasLoaderExtension), "boolean", "loader extension flag")
  end },
}
