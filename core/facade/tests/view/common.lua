-- Content the suites share: the packed templates and assets of the fixture.
local C = {}

C.RIG = "Assets/GameRes/test/cam/rig.prefab"
C.PROPS = "Assets/GameRes/test/props.prefab"
C.FLY = "Assets/GameRes/test/cam/fly.asset"      -- 1 s, its end event at 1 s
C.DRIFT = "Assets/GameRes/test/cam/drift.asset"  -- 10 s, no event

-- A new instance of a packed template.
function C.Spawn(path)
    local got
    Zirvel.CoreUtil.LoadPrefabSync(path, function(go) got = go end)
    return got
end

-- A packed asset, loaded as scripts load them (waits for it).
function C.Asset(T, path)
    local got, done = nil, false
    Zirvel.CoreUtil.LoadAsset(path, function(a) got, done = a, true end)
    for _ = 1, 60 do
        if done then break end
        T.wait(1)
    end
    return got
end

function C.Child(go, path) return go.transform:Find(path) end

-- Destroys the object and lets the frame end, so that it is gone.
function C.Kill(T, go)
    Zirvel.CoreUtil.DestroyGameObject(go)
    T.wait(1)
end

return C
