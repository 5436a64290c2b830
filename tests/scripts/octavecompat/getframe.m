function f = getframe(varargin)
  % Placeholder frame: the gnuplot toolkit cannot grab figure contents.
  f = struct('cdata', zeros(2, 2, 3, 'uint8'), 'colormap', []);
end
