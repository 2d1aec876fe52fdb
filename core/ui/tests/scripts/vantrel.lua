-- Vantrel.AppConst, Vantrel.LuaHelper and Vantrel.Util as a game's scripts use them.
local C = require "uitest.check"
local AppConst, LuaHelper, Util = Vantrel.AppConst, Vantrel.LuaHelper, Vantrel.Util

return {
  { "the application's folders and flags", function()
    C.eq(AppConst.LuaBundleMode, true, "bundle mode")
    C.eq(AppConst.UseBundles, true, "bundles")
    C.eq(type(AppConst.DebugMode), "boolean", "debug flag")
    C.eq(type(AppConst.IsMobilePlatform), "boolean", "mobile flag")
    C.eq(type(AppConst.Platform), "number", "platform")
    C.eq(type(AppConst.GameFrameRate), "number", "frame rate")
    C.eq(AppConst.DataPath:sub(-1), "/", "data path ends in a slash")
    C.eq(AppConst.AppContentPath:sub(-1), "/", "content path ends in a slash")
    C.eq(AppConst.GameLuaPath, AppConst.AppContentPath .. "GameRes/lua", "game lua path")
    C.eq(AppConst.VantrelPath, AppConst.AppContentPath .. "Vantrel", "vantrel path")
    C.eq(AppConst.LuaDir, AppConst.GameLuaPath, "lua dir")
    C.eq(AppConst.RunebindDir, AppConst.VantrelPath .. "/Runebind/Lua", "runebind dir")
    C.eq(AppConst.LuaResDir, AppConst.DataPath .. "Lua", "lua res dir")
    C.eq(AppConst.GameResPath, "Assets/GameRes", "game res")
    C.eq(AppConst.GameImagePath, "Assets/GameRes/ugui/image/", "image path")
    C.eq(AppConst.BundleCacheDir, Zirvel.CoreUtil.GetBundleCacheDir(), "cache dir")
    C.eq(AppConst.PackageDir, Zirvel.CoreUtil.GetPackageDir(), "package dir")
    C.eq(type(AppConst.StreamingAssetsPath .. AppConst.TemporaryCachePath), "string", "other folders")
  end },

  { "types: lookup, names, kinship and destroyed objects", function()
    C.eq(LuaHelper.GetType("GObject"), GObject, "class by name")
    C.eq(LuaHelper.GetType("Zirvel.CoreUtil"), Zirvel.CoreUtil, "dotted name")
    C.eq(LuaHelper.GetType("NoSuchClass"), nil, "unknown")
    local g = GGraph.New()
    C.eq(LuaHelper.TypeName(g), "GGraph", "bound class")
    C.eq(LuaHelper.TypeName(3), "number", "plain value")
    C.eq(LuaHelper.TypeName({}), "table", "table")
    C.eq(LuaHelper.IsType(g, "GObject"), true, "base class")
    C.eq(LuaHelper.IsType(g, "GComponent"), false, "other class")
    C.eq(LuaHelper.IsType("x", "GObject"), false, "not bound")
    C.eq(LuaHelper.IsNull(g), false, "alive")
    C.eq(LuaHelper.IsNull(nil), true, "nil")
    C.eq(LuaHelper.IsNull(0), false, "a number")
    g:Dispose()
    C.eq(LuaHelper.IsNull(g), true, "disposed")
    C.eq(LuaHelper.TypeName(g), "GGraph", "a disposed object keeps its class")
    C.raises(function() LuaHelper.GetType() end, "bad argument #1")
    C.raises(function() LuaHelper.IsType(g) end, "bad argument #2")
  end },

  { "delegates: made from functions with or without self, invoked with arguments", function()
    local obj = { base = 10 }
    function obj:add(a, b) return self.base + a + b, "more" end
    local d = LuaHelper.CreateDelegate(obj.add, obj)
    local r, extra = LuaHelper.Invoke(d, 1, 2)
    C.eq(r, 13, "with self")
    C.eq(extra, "more", "all results")
    local plain = LuaHelper.CreateDelegate(function(x) return x * 2 end)
    C.eq(LuaHelper.Invoke(plain, 21), 42, "plain")
    C.eq(LuaHelper.IsDelegate(plain), true, "a delegate")
    C.eq(LuaHelper.IsDelegate(function() end), false, "a function is not")
    C.eq(LuaHelper.IsDelegate(nil), false, "nil is not")
    local failing = LuaHelper.CreateDelegate(function() error("delegate failed on purpose") end)
    C.raises(function() LuaHelper.Invoke(failing) end, "delegate failed on purpose")
    C.raises(function() LuaHelper.Invoke(nil) end, "invalid arguments to method: Vantrel.LuaHelper.Invoke")
    C.raises(function() LuaHelper.Invoke(function() end) end, "invalid arguments")
    C.argError(function() LuaHelper.CreateDelegate(nil) end, "Vantrel.LuaHelper.CreateDelegate")
    C.argError(function() LuaHelper.CreateDelegate(5) end, "Vantrel.LuaHelper.CreateDelegate")
    C.raises(function() LuaHelper.CreateDelegate(function() end, nil) end, "nil self table")
    -- Delegates made here are the same kind the UI takes.
    local heard = 0
    local field = GTextInput.New()
    field.onChanged:Add(LuaHelper.CreateDelegate(function() heard = heard + 1 end))
    field:ReplaceSelection("x")
    C.eq(heard, 1, "the UI calls it")
    field:Dispose()
  end },

  { "strings", function()
    C.cases({
      { "a,b,,c", ",", "a|b||c" }, { "abc", ",", "abc" }, { "", ",", "" }, { "a::b", "::", "a|b" }, { "天,地", ",", "天|地" },
    }, function(c) C.eq(table.concat(Util.Split(c[1], c[2]), "|"), c[3], c[1]) end)
    C.raises(function() Util.Split("abc", "") end, "empty separator")
    C.eq(Util.Trim("  a b \t\n"), "a b", "trim")
    C.eq(Util.Trim("   "), "", "trim all")
    C.eq(Util.StartsWith("hello", "he") and not Util.StartsWith("hello", "lo"), true, "starts")
    C.eq(Util.EndsWith("hello", "lo") and not Util.EndsWith("lo", "hello"), true, "ends")
    C.eq(Util.Replace("a-b-c", "-", "+"), "a+b+c", "replace")
    C.eq(Util.Replace("aaa", "a", "aa"), "aaaaaa", "replace growing")
    C.eq(Util.Replace("abc", "", "x"), "abc", "nothing to replace")
    C.eq(Util.Utf8Length("天地ab"), 4, "utf-8 length")
    C.eq(Util.Md5("abc"), "900150983cd24fb0d6963f7d28e17f72", "md5")
    C.argError(function() Util.Trim(nil) end, "Vantrel.Util.Trim")
    C.argError(function() Util.Split("a") end, "Vantrel.Util.Split")
  end },

  { "time", function()
    local ms = Util.GetTime()
    local s = Util.Timestamp()
    C.truthy(ms > 1.6e12, "milliseconds since 1970")
    C.truthy(math.abs(ms / 1000 - s) < 5, "seconds agree")
    C.truthy(Util.RealtimeSinceStartup >= 0, "real time")
    C.cases({
      { 0, "00:00:00" }, { 59.9, "00:00:59" }, { 3661, "01:01:01" }, { 360000, "100:00:00" }, { -5, "00:00:00" },
    }, function(c) C.eq(Util.FormatSeconds(c[1]), c[2], tostring(c[1])) end)
  end },

  { "files stay inside the persistent folder", function()
    C.eq(Util.DataPath, AppConst.DataPath, "data path")
    C.eq(Util.WriteAllText("notes/a.txt", "天地"), true, "written")
    C.eq(Util.FileExists("notes/a.txt"), true, "exists")
    C.eq(Util.ReadAllText("notes/a.txt"), "天地", "read back")
    C.eq(Util.Md5File("notes/a.txt"), Util.Md5("天地"), "file md5")
    local full = AppConst.BundleCacheDir .. "notes/a.txt"
    C.eq(Util.ReadAllText(full), "天地", "rooted inside")
    C.eq(table.concat(Util.ListFiles("notes"), ","), "a.txt", "listed")
    C.eq(Util.DeleteFile("notes/a.txt"), true, "deleted")
    C.eq(Util.FileExists("notes/a.txt"), false, "gone")
    C.eq(Util.DeleteFile("notes/a.txt"), false, "nothing to delete")
    C.eq(Util.ReadAllText("notes/missing.txt"), nil, "missing file")
    C.eq(Util.ListFiles("nothing"), nil, "missing folder")
    C.cases({
      { "/etc/passwd" }, { "../../../../../../etc/passwd" }, { "" }, { AppConst.AppContentPath .. "x.txt" },
    }, function(c)
      C.eq(Util.FileExists(c[1]), false, "exists " .. c[1])
      C.eq(Util.ReadAllText(c[1]), nil, "read " .. c[1])
      C.eq(Util.WriteAllText(c[1], "x"), false, "write " .. c[1])
      C.eq(Util.DeleteFile(c[1]), false, "delete " .. c[1])
      C.eq(Util.Md5File(c[1]), nil, "md5 " .. c[1])
      C.eq(Util.ListFiles(c[1]), nil, "list " .. c[1])
    end)
    C.argError(function() Util.WriteAllText("x.txt") end, "Vantrel.Util.WriteAllText")
    C.argError(function() Util.ReadAllText(nil) end, "Vantrel.Util.ReadAllText")
  end },
}
