-- The engine's UI toolkit on a packed template (a canvas with one widget of each kind), driven
-- the way a game's scripts drive it: properties, events and their listeners, bad input.
local C = require "uitest.check"

local function load()
  local go
  Zirvel.CoreUtil.LoadPrefabSync("Assets/GameRes/prefab/canvas.prefab", function(o) go = o end)
  C.truthy(go, "template")
  return go, function(name, type) return go.transform:Find(name).gameObject:GetComponent(type) end
end

return {
  { "canvas, group and graphics read their packed fields", function()
    local go, part = load()
    local canvas = go:GetComponent("Canvas")
    C.eq(canvas.renderMode, RenderMode.ScreenSpaceOverlay, "render mode")
    C.eq(canvas.isRootCanvas, true, "root canvas")
    C.eq(canvas.rootCanvas, canvas, "its own root")
    canvas.sortingOrder = 3
    canvas.scaleFactor = 2
    canvas.planeDistance = 50
    C.eq(canvas.sortingOrder .. canvas.scaleFactor .. canvas.planeDistance, "3250", "settings")
    C.truthy(canvas.rectTransform, "rect transform")
    C.eq(canvas.worldCamera, nil, "no world camera")
    canvas.worldCamera = nil
    C.eq(canvas.isRootCanvas, true, "still the root")
    C.raises(function() canvas.renderMode = 7 end, "no such mode")
    Canvas.ForceUpdateCanvases()
    local img = part("img", "Image")
    C.eq(img.color.r, 1, "packed colour")
    C.eq(img.color.g, 0, "packed colour g")
    img.color = Color(0, 1, 0, 1)
    C.eq(img.color.g, 1, "colour set")
    img.raycastTarget = false
    C.eq(img.raycastTarget, false, "raycast target")
    C.eq(img.canvas, canvas, "canvas")
    C.truthy(img.rectTransform, "graphic rect")
    C.eq(type(img.depth), "number", "depth")
    C.eq(img.sprite, nil, "no sprite")
    img.preserveAspect = true
    C.eq(img.preserveAspect, true, "preserve aspect")
    img:SetNativeSize()
    img:SetVerticesDirty()
    img:Rebuild()
    local raw = part("raw", "RawImage")
    C.eq(raw.texture.width, 8, "packed texture")
    raw.uvRect = Rect.New(0, 0, 0.5, 0.5)
    C.eq(raw.uvRect.width, 0.5, "uv rect")
    raw:SetNativeSize()
    C.raises(function() raw.texture = canvas end, "not a texture")
    raw.texture = nil
    C.eq(raw.texture, nil, "texture cleared")
    local label = part("label", "Text")
    C.eq(label.text, "hello", "packed text")
    C.eq(label.fontSize, 18, "packed size")
    label.text = "你好"
    label.lineSpacing = 1.5
    label.alignment = TextAnchor.MiddleCenter
    label.horizontalOverflow = HorizontalWrapMode.Overflow
    label.verticalOverflow = VerticalWrapMode.Overflow
    C.eq(label.text .. label.lineSpacing .. label.alignment .. label.horizontalOverflow .. label.verticalOverflow,
      "你好1.5411", "text settings")
    C.truthy(label.preferredWidth >= 0 and label.preferredHeight >= 0, "preferred size")
    C.raises(function() label.alignment = 9 end, "no such anchor")
    C.argError(function() label.fontSize = "x" end, "Text.fontSize")
    local fade = part("fade", "CanvasGroup")
    fade.alpha = 0.25
    fade.interactable = false
    fade.blocksRaycasts = false
    fade.ignoreParentGroups = true
    C.eq(fade.alpha .. tostring(fade.interactable) .. tostring(fade.blocksRaycasts) .. tostring(fade.ignoreParentGroups),
      "0.25falsefalsetrue", "group")
    Zirvel.CoreUtil.DestroyGameObject(go)
  end },

  { "buttons call their script listeners in order, failing ones are logged", function()
    local go, part = load()
    local b = part("button", "Button")
    local heard = {}
    local function first() heard[#heard + 1] = "first" end
    local function second() heard[#heard + 1] = "second" end
    b.onClick:AddListener(first)
    b.onClick:AddListener(function() error("listener failed on purpose") end)
    b.onClick:AddListener(second)
    C.eq(b.onClick.listenerCount, 3, "listeners")
    b.onClick:Invoke()
    C.eq(table.concat(heard, ","), "first,second", "called in order")
    b.onClick:RemoveListener(first)
    b.onClick:Invoke()
    C.eq(table.concat(heard, ","), "first,second,second", "removed one")
    b.onClick:RemoveAllListeners()
    C.eq(b.onClick.listenerCount, 0, "all removed")
    C.eq(b.interactable, true, "interactable")
    b.interactable = false
    C.eq(b:IsInteractable(), false, "not interactable")
    C.eq(b.targetGraphic, nil, "no target graphic")
    b.interactable = true
    b:Select()
    C.eq(EventSystem.current.currentSelectedGameObject, b.gameObject, "selected")
    b.interactable = false
    b.targetGraphic = go.transform:Find("button").gameObject:GetComponent("Image")
    C.truthy(b.targetGraphic, "target graphic")
    C.eq(b.isPointerInside or b.isPointerDown, false, "pointer state")
    C.eq(b.hasSelection, true, "selected by Select")
    C.argError(function() b.onClick:AddListener(nil) end, "UIEvent.AddListener")
    C.argError(function() b.onClick:AddListener() end, "UIEvent.AddListener")
    C.argError(function() b.onClick:AddListener(1) end, "UIEvent.AddListener")
    local click = b.onClick
    Zirvel.CoreUtil.DestroyGameObject(go)
    C.frames(2)
    C.raises(function() return b.interactable end, "destroyed object of class Button")
    C.raises(function() click:AddListener(first) end, "event of a destroyed component")
  end },

  { "sliders clamp, round and notify", function()
    local go, part = load()
    local s = part("slider", "Slider")
    local values = {}
    s.onValueChanged:AddListener(function(v) values[#values + 1] = v end)
    s.minValue = 0
    s.maxValue = 10
    s.value = 4
    C.near(s.normalizedValue, 0.4, "normalized")
    s.value = 20
    C.eq(s.value, 10, "clamped")
    s.wholeNumbers = true
    s.value = 2.6
    C.eq(s.value, 3, "rounded")
    s:SetValueWithoutNotify(5)
    s.normalizedValue = 0.1
    C.eq(table.concat(values, ","), "4,10,3,1", "notified")
    s.direction = Slider.TopToBottom
    C.eq(s.direction, 3, "direction")
    C.raises(function() s.direction = 4 end, "no direction 4")
    s.fillRect = go.transform:Find("img").gameObject:GetComponent("Image").rectTransform
    C.truthy(s.fillRect, "fill rect")
    s.handleRect = nil
    C.eq(s.handleRect, nil, "handle rect")
    Zirvel.CoreUtil.DestroyGameObject(go)
  end },

  { "toggles in a group switch each other off", function()
    local go, part = load()
    local group = part("group", "ToggleGroup")
    local t1 = go.transform:Find("group/t1").gameObject:GetComponent("Toggle")
    local t2 = go.transform:Find("group/t2").gameObject:GetComponent("Toggle")
    local seen = {}
    t1.onValueChanged:AddListener(function(on) seen[#seen + 1] = "t1:" .. tostring(on) end)
    t2.onValueChanged:AddListener(function(on) seen[#seen + 1] = "t2:" .. tostring(on) end)
    t1.group = group
    t2.group = group
    C.eq(t1.group, group, "group")
    C.eq(#group.toggles, 2, "registered")
    t1.isOn = true
    t2.isOn = true
    C.eq(t1.isOn, false, "switched off")
    C.eq(group:AnyTogglesOn(), true, "one on")
    C.eq(group:ActiveToggles()[1], t2, "active")
    group.allowSwitchOff = true
    C.eq(group.allowSwitchOff, true, "allow off")
    group:SetAllTogglesOff()
    C.eq(group:AnyTogglesOn(), false, "all off")
    t1:SetIsOnWithoutNotify(true)
    group:NotifyToggleOn(t1, false)
    C.eq(table.concat(seen, ","), "t1:true,t1:false,t2:true,t2:false", "notified")
    group:UnregisterToggle(t2)
    C.eq(#group.toggles, 1, "unregistered")
    group:RegisterToggle(t2)
    C.argError(function() group:NotifyToggleOn(nil) end, "ToggleGroup.NotifyToggleOn")
    C.argError(function() group:RegisterToggle(group) end, "ToggleGroup.RegisterToggle")
    Zirvel.CoreUtil.DestroyGameObject(go)
  end },

  { "input fields edit text, limit it and report edits", function()
    local go, part = load()
    local f = part("input", "InputField")
    local changes = {}
    f.onValueChanged:AddListener(function(t) changes[#changes + 1] = t end)
    f.onEndEdit:AddListener(function(t) changes[#changes + 1] = "end:" .. t end)
    f.onSubmit:AddListener(function(t) changes[#changes + 1] = "submit:" .. t end)
    f.text = "hello"
    C.eq(f.characterCount, 5, "count")
    f.characterLimit = 3
    C.eq(f.text, "hel", "limited")
    f:SetTextWithoutNotify("ab")
    f:MoveTextEnd()
    C.eq(f.caretPosition, 2, "caret at the end")
    f:MoveTextStart()
    C.eq(f.caretPosition, 0, "caret at the start")
    f.lineType = InputField.MultiLineNewline
    C.eq(f.multiLine, true, "multi-line")
    C.raises(function() f.lineType = 3 end, "no line type 3")
    f.textComponent = go.transform:Find("label").gameObject:GetComponent("Text")
    C.eq(f.textComponent.text, "ab", "the text component shows the field's text")
    C.eq(f.isFocused, false, "not focused")
    f.onEndEdit:Invoke("x")
    f.onSubmit:Invoke("y")
    C.eq(table.concat(changes, ","), "hello,hel,end:x,submit:y", "events")
    f:ActivateInputField()
    f:DeactivateInputField()
    C.argError(function() f.onValueChanged:Invoke(1, 2) end, "UIEvent_string.Invoke")
    Zirvel.CoreUtil.DestroyGameObject(go)
  end },

  { "drop-downs keep options, values and their list", function()
    local go, part = load()
    local d = part("drop", "Dropdown")
    local picked = {}
    d.onValueChanged:AddListener(function(v) picked[#picked + 1] = v end)
    d.options = { "red", "green" }
    d:AddOptions({ "blue" })
    C.eq(table.concat(d.options, ","), "red,green,blue", "options")
    d.captionText = go.transform:Find("label").gameObject:GetComponent("Text")
    d.value = 2
    C.eq(d.value, 2, "value")
    d:RefreshShownValue()
    C.eq(d.captionText.text, "blue", "caption")
    d.value = 9
    C.eq(d.value, 2, "clamped")
    d:SetValueWithoutNotify(0)
    C.eq(table.concat(picked, ","), "2", "notified once")
    d.itemHeight = -4
    C.eq(d.itemHeight, 1, "item height kept positive")
    d:Show()
    C.eq(d:IsExpanded(), true, "shown")
    d:Hide()
    C.eq(d:IsExpanded(), false, "hidden")
    d:ClearOptions()
    C.eq(#d.options, 0, "cleared")
    C.argError(function() d:AddOptions("red") end, "Dropdown.AddOptions")
    Zirvel.CoreUtil.DestroyGameObject(go)
  end },

  { "the current event system and its selection", function()
    local go, part = load()
    local es = EventSystem.current
    C.truthy(es, "event system")
    local b = go.transform:Find("button").gameObject
    es:SetSelectedGameObject(b)
    C.eq(es.currentSelectedGameObject, b, "selected")
    C.eq(es.alreadySelecting, false, "not selecting")
    C.eq(es:IsPointerOverGameObject(), false, "no pointer over UI")
    es:SetSelectedGameObject(nil)
    C.eq(es.currentSelectedGameObject, nil, "deselected")
    Zirvel.CoreUtil.DestroyGameObject(go)
  end },
}
