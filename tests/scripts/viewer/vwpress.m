function h = vwpress(fgr, key, prop, val)
  % Operates the control of the viewer window fgr whose String or TooltipString is key:
  % sets prop to val when given, then runs the callback stored in the control, as a
  % click or an entry would.
  h = findobj(fgr, 'Type', 'uicontrol', 'String', key);
  if isempty(h)
    h = findobj(fgr, 'Type', 'uicontrol', 'TooltipString', key);
  end
  if numel(h) ~= 1
    error('vwpress: no single control "%s" (%d found)', key, numel(h));
  end
  if nargin > 3
    set(h, prop, val);
  end
  cb = get(h, 'Callback');
  if iscell(cb)
    feval(cb{1}, h, [], cb{2:end});
  else
    feval(cb, h, []);
  end
  drawnow;
end
