function fgr = vwopen(name)
  % Runs the viewer script name and returns its window; fails when none opened.
  feval(name);
  drawnow;
  fgr = findobj(0, 'Type', 'figure', 'Name', name);
  if numel(fgr) ~= 1
    error('vwopen: viewer window %s not open', name);
  end
end
