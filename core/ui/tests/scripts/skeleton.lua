-- The 2D skeleton's animation component from a packed template, its animation state and track
-- entries, and the in-app web view the facade opens, as a game's scripts use them.
local C = require "uitest.check"

local function load()
  local go
  Zirvel.CoreUtil.LoadPrefabSync("Assets/GameRes/prefab/spine.prefab", function(o) go = o end)
  C.truthy(go, "template")
  return go, go:GetComponent("SkeletonAnimation")
end

return {
  { "the packed skeleton plays its first animation and reports completions", function()
    local go, sk = load()
    C.truthy(sk, "component")
    C.eq(sk.AnimationName, "idle", "packed animation")
    C.eq(sk.loop, true, "packed loop")
    local st = sk.AnimationState
    C.eq(st:HasAnimation("jump"), true, "has jump")
    C.eq(st:HasAnimation("fly"), false, "no fly")
    C.near(st:AnimationDuration("jump"), 0.5, "duration")
    C.eq(st:AnimationDuration("fly") < 0, true, "unknown duration")
    local idle = st:GetCurrent(0)
    C.eq(idle.animation .. tostring(idle.loop), "idletrue", "track 0")
    local done = {}
    local function heard(e) done[#done + 1] = e.animation .. "@" .. e.trackIndex end
    st:AddCompleteListener(heard)
    C.eq(st.completeListenerCount, 1, "listener")
    local jump = st:SetAnimation(1, "jump", false)
    C.eq(jump.trackIndex .. jump.animation .. tostring(jump.isPlaying), "1jumptrue", "entry")
    C.frames(30)
    C.eq(jump.completed, true, "completed")
    C.truthy(jump.trackTime >= 0.5, "track time")
    local jumps = 0
    for _, d in ipairs(done) do if d == "jump@1" then jumps = jumps + 1 end end
    C.eq(jumps, 1, "a non-looping entry completes once")
    st:RemoveCompleteListener(heard)
    C.eq(st.completeListenerCount, 0, "removed")
    st:ClearTrack(1)
    C.eq(st:GetCurrent(1), nil, "cleared")
    C.eq(jump.isPlaying, false, "the entry ended")
    C.eq(jump.animation, "jump", "its last values stay readable")
    Zirvel.CoreUtil.DestroyGameObject(go)
  end },

  { "names, loops and time scales through the component", function()
    local go, sk = load()
    sk.loop = false
    sk.AnimationName = "jump"
    C.eq(sk.AnimationName, "jump", "set")
    C.eq(sk.state:GetCurrent(0).loop, false, "with the loop flag")
    sk.AnimationName = "fly"
    C.eq(sk.AnimationName, "jump", "unknown names change nothing")
    sk.AnimationName = ""
    C.eq(sk.state:GetCurrent(0), nil, "empty name clears")
    sk:AddAnimation("fly", 2)
    C.eq(sk.state:HasAnimation("fly"), true, "added")
    sk.timeScale = 2
    C.eq(sk.timeScale .. sk.state.timeScale, "22", "time scale")
    sk.state.timeScale = 0
    local e = sk.state:SetAnimation(0, "fly", true)
    sk.state:Update(10)
    C.eq(e.trackTime, 0, "paused by the time scale")
    C.eq(sk.state:SetAnimation(0, "nothing", true), nil, "unknown animation")
    C.raises(function() sk.state:SetAnimation(-1, "fly", true) end, "negative track index")
    C.raises(function() sk:AddAnimation("", 1) end, "empty animation name")
    C.raises(function() sk:AddAnimation("x", -1) end, "bad duration")
    C.argError(function() sk.state:SetAnimation(0, "fly") end, "SkeletonAnimationState.SetAnimation")
    C.argError(function() sk.state:AddCompleteListener(nil) end, "SkeletonAnimationState.AddCompleteListener")
    C.argError(function() sk.AnimationName = 3 end, "SkeletonAnimation.AnimationName")
    local st = sk.state
    Zirvel.CoreUtil.DestroyGameObject(go)
    C.frames(2)
    C.raises(function() st:GetCurrent(0) end, "destroyed SkeletonAnimation")
    C.eq(e.isPlaying, false, "entry of a destroyed skeleton")
    C.raises(function() return sk.loop end, "destroyed object of class SkeletonAnimation")
  end },

  { "the web view: addresses, frame, loading and transitions", function()
    C.cases({
      { "https://example.com/a", true }, { "http://x", true }, { "file:///etc/passwd", false },
      { "javascript:alert(1)", false }, { "", false },
    }, function(c) C.eq(WebView.IsWebAddress(c[1]), c[2], c[1]) end)
    local v = Zirvel.CoreUtil.OpenUrl("https://example.com/page")
    C.truthy(v, "view")
    C.eq(v.url, "https://example.com/page", "url")
    v.frame = Rect.New(0, 0, 320, 240)
    C.eq(v.frame.width, 320, "frame")
    C.eq(v:Load("file:///etc/passwd"), false, "refused address")
    C.eq(v.url, "https://example.com/page", "kept")
    C.eq(v:Load("https://example.com/next"), true, "loads")
    local shown = 0
    v:Hide(true, WebViewEdge.Left, 0.1, function() shown = shown - 1 end)
    C.eq(v.lastFade, true, "fade")
    C.eq(v.lastEdge, WebViewEdge.Left, "edge")
    C.near(v.lastDuration, 0.1, "duration")
    C.frames(10)
    C.eq(shown, -1, "hidden, then told")
    C.eq(v.isShowing, false, "not showing")
    v:Show(false, WebViewEdge.Bottom, 0, function() shown = shown + 1 end)
    C.frames(2)
    C.eq(shown, 0, "shown, then told")
    C.eq(v.isShowing, true, "showing")
    C.raises(function() v:Show(false, 9, 0, function() end) end, "no edge 9")
    C.argError(function() v:Load() end, "WebView.Load")
    C.argError(function() v:Show(false, 0, 0, nil) end, "WebView.Show")
    Zirvel.CoreUtil.DestroyGameObject(v.gameObject)
    C.frames(2)
    C.raises(function() return v.url end, "destroyed object of class WebView")
    C.eq(Zirvel.CoreUtil.OpenUrl("ftp://example.com"), nil, "no view for other addresses")
  end },
}
