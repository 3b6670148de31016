<?xml version="1.0" encoding="UTF-8"?>
<!-- The genre page: its style and category, share, active years, definition, artists, samples, related genres
     and most played tracks. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:template match="/Genre">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="@name"/>
      <xsl:with-param name="body">
        <table class="facts">
          <xsl:if test="string(@style) != ''">
            <tr><td class="name"><xsl:value-of select="$T_033"/></td>
              <td><xsl:call-template name="call-button">
                <xsl:with-param name="member" select="'ShowGenreStyle'"/>
                <xsl:with-param name="text" select="@styleid"/>
                <xsl:with-param name="caption" select="@style"/>
              </xsl:call-template></td></tr>
          </xsl:if>
          <xsl:if test="string(@category) != ''">
            <tr><td class="name"><xsl:value-of select="$T_034"/></td>
              <td><xsl:call-template name="call-button">
                <xsl:with-param name="member" select="'ShowGenreCategory'"/>
                <xsl:with-param name="text" select="@categoryid"/>
                <xsl:with-param name="caption" select="@category"/>
              </xsl:call-template></td></tr>
          </xsl:if>
          <tr><td class="name"><xsl:value-of select="$T_035"/></td><td><xsl:value-of select="@percent"/></td></tr>
          <xsl:if test="string(ActiveYears/@start) != ''">
            <tr><td class="name"><xsl:value-of select="$T_019"/></td>
              <td><xsl:value-of select="ActiveYears/@start"/>
                <xsl:if test="string(ActiveYears/@end) != ''"> - <xsl:value-of select="ActiveYears/@end"/></xsl:if></td></tr>
          </xsl:if>
        </table>
        <xsl:if test="string(Definition) != ''">
          <div class="definition"><xsl:value-of select="Definition" disable-output-escaping="yes"/></div>
        </xsl:if>
        <xsl:apply-templates select="SampleArtists"/>
        <xsl:apply-templates select="Artists | AdditionalArtists"/>
        <xsl:if test="RelatedGenres/RelatedGenre">
          <h2><xsl:value-of select="$T_037"/></h2>
          <p class="related">
            <xsl:for-each select="RelatedGenres/RelatedGenre">
              <xsl:if test="position() &gt; 1">, </xsl:if>
              <xsl:call-template name="command-link">
                <xsl:with-param name="member" select="'ShowGenre'"/>
                <xsl:with-param name="argument" select="@name"/>
                <xsl:with-param name="text" select="@name"/>
              </xsl:call-template>
            </xsl:for-each>
          </p>
        </xsl:if>
        <xsl:apply-templates select="most-played"/>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
