-- One plain line per thing the demo does.
return function(text)
  print("demo: " .. text)
end
